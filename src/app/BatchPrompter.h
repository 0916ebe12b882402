#pragma once
// The prompter of a batch run: nobody is there to answer, so no dialog ever waits. A message box
// gets its refusing button (Cancel, No, Abort) or, with none, its only one; every other dialog is
// cancelled. Each question is written to the standard error and counted, and the batch fails the
// command during which one came. URLs and programs go to the prompter that was installed before.
#include "Prompter.h"

#include <QStringList>

class BatchPrompter : public Prompter {
public:
    // Installs itself while it lives; the earlier prompter comes back afterwards.
    BatchPrompter();
    ~BatchPrompter() override;

    // The questions asked so far ("title: text").
    const QStringList &asked() const { return lAsked; }

    QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) override;
    QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QString getText(QWidget *parent, const QString &title, const QString &label, const QString &text,
                    bool *ok) override;
    int getInt(QWidget *parent, const QString &title, const QString &label, int value, int min, int max,
               int step, bool *ok) override;
    double getDouble(QWidget *parent, const QString &title, const QString &label, double value, double min,
                     double max, int decimals, bool *ok) override;
    QString getItem(QWidget *parent, const QString &title, const QString &label, const QStringList &items,
                    int current, bool editable, bool *ok) override;
    QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir) override;
    QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                            const QString &filter) override;
    QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter) override;
    QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                            QFileDialog::Options options) override;
    QFont getFont(bool *ok, const QFont &initial, QWidget *parent, const QString &title) override;
    int exec(QDialog *dialog) override;
    bool openUrl(const QUrl &url) override;
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override;

private:
    void ask(const QString &title, const QString &text);
    QMessageBox::StandardButton box(const QString &title, const QString &text, QMessageBox::StandardButtons buttons);

    Prompter *previous;
    QStringList lAsked;
};
