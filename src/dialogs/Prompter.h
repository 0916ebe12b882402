#pragma once
// Every modal question, message box and file, folder, number, text or font
// dialog of the window side goes through one Prompter, so that tests can answer
// them (and see their texts) without a user. The same object opens URLs and
// starts detached programs, so tests can see those calls too.
//
// Prompter itself shows Qt's real dialogs; a test installs a subclass with
// setInstance() and removes it again with setInstance(nullptr).
#include <QFileDialog>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QUrl;
class QWidget;

class Prompter {
public:
    virtual ~Prompter();

    // Never null: the installed prompter, or the one that shows Qt's dialogs.
    static Prompter *instance();
    // nullptr restores the Qt one. The caller keeps ownership of p.
    static void setInstance(Prompter *p);

    virtual QMessageBox::StandardButton
    question(QWidget *parent, const QString &title, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    virtual QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    virtual QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    virtual QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    virtual QString getText(QWidget *parent, const QString &title, const QString &label, const QString &text = {},
                            bool *ok = nullptr);
    virtual int getInt(QWidget *parent, const QString &title, const QString &label, int value, int min, int max,
                       int step = 1, bool *ok = nullptr);
    virtual double getDouble(QWidget *parent, const QString &title, const QString &label, double value, double min,
                             double max, int decimals = 1, bool *ok = nullptr);
    virtual QString getItem(QWidget *parent, const QString &title, const QString &label, const QStringList &items,
                            int current = 0, bool editable = true, bool *ok = nullptr);

    virtual QString getExistingDirectory(QWidget *parent, const QString &caption = {}, const QString &dir = {});
    virtual QString getOpenFileName(QWidget *parent, const QString &caption = {}, const QString &dir = {},
                                    const QString &filter = {});
    virtual QStringList getOpenFileNames(QWidget *parent, const QString &caption = {}, const QString &dir = {},
                                         const QString &filter = {});
    // options: e.g. QFileDialog::DontConfirmOverwrite where the caller asks its own question.
    virtual QString getSaveFileName(QWidget *parent, const QString &caption = {}, const QString &dir = {},
                                    const QString &filter = {}, QFileDialog::Options options = {});
    virtual QFont getFont(bool *ok, const QFont &initial, QWidget *parent = nullptr, const QString &title = {});

    // A modal dialog of our own (group picker, renumber dialog, ...): returns its result code.
    virtual int exec(QDialog *dialog);

    virtual bool openUrl(const QUrl &url);
    // Starts a program with an argument list, never through a shell.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory = {});
};
