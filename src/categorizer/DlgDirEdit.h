#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Small tool window that renames one folder from the chain of its ancestors' names: put a chosen
// ancestor's name before the folder's name ("└>"), in its place ("↓") or after it ("<┘"), or type a
// name ("Apply"). It never touches the disk: it asks for the rename by a signal and the categorizer
// frame does it and shows the dialog again. Prev and Next ask the frame for the neighbouring folder.
class DlgDirEdit : public QDialog {
    Q_OBJECT
public:
    explicit DlgDirEdit(QWidget *parent = nullptr);

    // The one dialog of the program, created without parent on first use.
    static DlgDirEdit *getInstance();

    // Shows the folder path as a chain of names starting below base (the whole path when base does
    // not exist); the folder's parent row is selected.
    void setDir(const QString &path, const QString &base);

    QString path() const { return strPath; }
    QString base() const { return strBase; }
    QTreeWidget *tree() const { return dtree; }
    QLineEdit *nameEdit() const { return editDname; }

signals:
    void sig_renamePath(QString oldPath, QString newPath);
    void sig_returnPrev();
    void sig_returnNext();
    void sig_returnClose();

public slots:
    void on_btnAddS_clicked(bool checked = false);
    void on_btnSet_clicked(bool checked = false);
    void on_btnAddE_clicked(bool checked = false);
    void on_btnRename_clicked(bool checked = false);
    void on_editDname_returnPressed();
    void on_btnPrev_clicked(bool checked = false);
    void on_btnNext_clicked(bool checked = false);
    void on_btnClose_clicked(bool checked = false);
    void slotShortCurPrev();
    void slotShortCurNext();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum Quick { AddStart, Set, AddEnd };
    // Name of the selected row; empty (after telling the user) when no row is selected.
    QString selectedName();
    void quickRename(Quick how);
    // Asks for the rename to parent/name when that differs from the folder (name checked first);
    // false when the name was refused.
    bool requestRename(const QString &name);
    QString parentPart() const;
    QString namePart() const;
    void endModal(int result);

    QString strPath;
    QString strBase;

    QTreeWidget *dtree = nullptr;
    QLineEdit *editDname = nullptr;
    QPushButton *btnPrev = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnAddS = nullptr;
    QPushButton *btnSet = nullptr;
    QPushButton *btnAddE = nullptr;
    QPushButton *btnRename = nullptr;
    QPushButton *btnClose = nullptr;
};
