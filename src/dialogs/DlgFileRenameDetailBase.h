#pragma once
// Proposes numbered names (prefix, zero-padded running number, the file's own suffix) for the files of
// one side of a pair view. Works on two lists the caller owns: re-sorts the names in place and fills
// the new names index for index. Renames nothing itself.
#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

class DlgFileRenameDetailBase : public QDialog {
    Q_OBJECT
public:
    explicit DlgFileRenameDetailBase(QWidget *parent = nullptr);
    void setRenameList(const QString &dir, QStringList *fileNames, QStringList *newNames);

    // The form, for callers and tests.
    QLineEdit *prefixLineEdit = nullptr;
    QSpinBox *digitSpin = nullptr;
    QSpinBox *startSpin = nullptr;
    QTableWidget *table = nullptr;
    QGroupBox *sortGroupBox = nullptr;
    QRadioButton *sortOrderAscRadio = nullptr;
    QRadioButton *sortOrderDesRadio = nullptr;
    QRadioButton *sortTypeAsciiRadio = nullptr;
    QRadioButton *sortTypeNumRadio = nullptr;
    QRadioButton *sortTypeDateRadio = nullptr;
    QRadioButton *sortTypeSizeRadio = nullptr;
    QPushButton *sortPushButton = nullptr;
    QDialogButtonBox *dialogButtonBox = nullptr;
    QButtonGroup *sortOrderButtonGroup = nullptr;
    QButtonGroup *sortTypeButtonGroup = nullptr;

    QString prefix() const { return strPrefix; }
    int digits() const { return nDigit; }
    int start() const { return iStart; }

private slots:
    void on_prefixLineEdit_editingFinished();
    void on_digitSpin_valueChanged(int v);
    void on_startSpin_valueChanged(int v);
    void on_sortGroupBox_clicked(bool checked);
    void on_sortOrderButtonGroup_buttonPressed(QAbstractButton *b);
    void on_sortTypeButtonGroup_buttonPressed(QAbstractButton *b);
    void on_sortPushButton_pressed();
    void on_dialogButtonBox_clicked(QAbstractButton *b);

private:
    void sortRenameList();
    void updateNewNames();
    QList<QWidget *> sortWidgets;
    QString strDir;
    QStringList *psFileName = nullptr;
    QStringList *psNewName = nullptr;
    QString strPrefix;
    int nDigit = 3;
    int iStart = 1;
    bool bSortAsc = true;
    int iSortType = 0;
    bool bFilling = false;
};
