#pragma once
// A small modal list from which the user picks one text. The caller's result
// string receives the chosen text, "" for the optional "(NULL)" row, or "--99--"
// for Cancel; the dialog's code is the item's index (-1 for the null row, -99 for
// Cancel).
#include <QDialog>
#include <QStringList>

class QAbstractButton;
class QDialogButtonBox;
class QListWidget;

class DlgGroupSelect : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCancelCode = -99;
    static QString cancelText() { return QStringLiteral("--99--"); }

    explicit DlgGroupSelect(QWidget *parent = nullptr);

    void setList(const QStringList &items, QString *result);
    void setListWithNull(const QStringList &items, QString *result);

    QListWidget *list = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

public slots:
    void on_buttonBox_clicked(QAbstractButton *button);
    // Escape and the window's close button are a Cancel, not a pick of the
    // preselected row.
    void reject() override;

private:
    void fill(const QStringList &items, QString *result, bool withNull);

    QString *pResult = nullptr;
    bool bNullRow = false;
};
