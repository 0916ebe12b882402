// The scripted prompter that every window-side test relies on: it must take the
// place of the real one while it lives and hand the answers out in order.
#include "Prompter.h"
#include "ScriptedPrompter.h"

#include <QDialog>
#include <QtTest>

class TstPrompter : public QObject {
    Q_OBJECT
private slots:
    void installsAndRestores() {
        Prompter *real = Prompter::instance();
        QVERIFY(real);
        {
            ScriptedPrompter sp;
            QCOMPARE(Prompter::instance(), &sp);
        }
        QCOMPARE(Prompter::instance(), real);
        Prompter::setInstance(real); // installing the real one is the same as none
        QCOMPARE(Prompter::instance(), real);
    }

    void answersInOrderAndRecords() {
        ScriptedPrompter sp;
        sp.answerButton(QMessageBox::Yes);
        sp.answerText("b.jpg");
        sp.answerInt(7);
        sp.answerExec([](QDialog *d) {
            d->setWindowTitle("set by test");
            return int(QDialog::Accepted);
        });
        Prompter *p = Prompter::instance();
        QCOMPARE(p->question(nullptr, "T", "Delete?"), QMessageBox::Yes);
        bool ok = false;
        QCOMPARE(p->getText(nullptr, "Rename", "New name", "a.jpg", &ok), QString("b.jpg"));
        QVERIFY(ok);
        QCOMPARE(p->getInt(nullptr, "N", "Count", 3, 0, 10, 1, &ok), 7);
        QDialog d;
        QCOMPARE(p->exec(&d), int(QDialog::Accepted));
        QCOMPARE(d.windowTitle(), QString("set by test"));

        // Queue empty: Cancel, not ok, value unchanged.
        QCOMPARE(p->question(nullptr, "T", "Again?"), QMessageBox::Cancel);
        QCOMPARE(p->getInt(nullptr, "N", "Count", 3, 0, 10, 1, &ok), 3);
        QVERIFY(!ok);

        QCOMPARE(sp.calls.size(), 6);
        QCOMPARE(sp.calls[0].text, QString("Delete?"));
        QCOMPARE(sp.calls[1].kind, QString("getText"));
        QCOMPARE(sp.calls[3].text, QString("QDialog"));
        QVERIFY(sp.calls[3].answered);
        QVERIFY(!sp.calls[4].answered);
        QCOMPARE(sp.count("getInt"), 2);

        QVERIFY(p->startDetached("xdg-open", {"/tmp/x y"}));
        QCOMPARE(sp.started.last(), (QStringList{"xdg-open", "/tmp/x y"}));
    }
};

QTEST_MAIN(TstPrompter)
#include "tst_prompter.moc"
