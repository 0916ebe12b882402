// Small widgets and colour helpers of the dialogs.
#include "PushButtonExt.h"
#include "WidgetColor.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTableWidgetItem>
#include <QtTest>

namespace {

// Records the presses that reach it.
class PressSink : public QWidget {
public:
    QList<Qt::MouseButton> presses;
    int contextMenus = 0;

protected:
    // The test clicks only on the child button, so an entry here means that the button let the
    // press through to its parent.
    void mousePressEvent(QMouseEvent *e) override { presses << e->button(); }
    void contextMenuEvent(QContextMenuEvent *e) override {
        ++contextMenus;
        e->accept();
    }
};

} // namespace

// QTest runs each private slot as a test, and twoClickButton runs once for every row that
// twoClickButton_data adds.
class TestDialogWidgets : public QObject {
    Q_OBJECT
private slots:
    void twoClickButton_data();
    void twoClickButton();
    void colourHelpers();
};

void TestDialogWidgets::twoClickButton_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("left") << int(Qt::LeftButton) << 1 << 0;
    QTest::newRow("right") << int(Qt::RightButton) << 0 << 1;
    // The middle button must raise neither signal, yet its press still has to reach the parent.
    QTest::newRow("middle") << int(Qt::MiddleButton) << 0 << 0;
}

void TestDialogWidgets::twoClickButton() {
    QFETCH(int, button);
    QFETCH(int, left);
    QFETCH(int, right);
    PressSink parent;
    // The stack-allocated parent owns the button and deletes it. The spies are declared later, so
    // they are destroyed before it.
    auto *b = new PushButtonExt(&parent);
    b->setText("Del A,B");
    b->resize(80, 30);
    QSignalSpy l(b, &PushButtonExt::sig_clickL);
    QSignalSpy r(b, &PushButtonExt::sig_clickR);
    QSignalSpy clicked(b, &QPushButton::clicked);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The point is in the button's own coordinates and lies inside its 80 x 30 area.
    QTest::mouseClick(b, Qt::MouseButton(button), {}, QPoint(10, 10));
    QCOMPARE(l.count(), left);
    QCOMPARE(r.count(), right);
    // Even a left click must not emit the stock clicked signal, and the button must not stay sunk
    // afterwards.
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!b->isDown());
    // Every press is passed on to the parent.
    QCOMPARE(parent.presses, QList<Qt::MouseButton>{Qt::MouseButton(button)});
}

void TestDialogWidgets::colourHelpers() {
    QTableWidgetItem item;
    setItemColor(&item, Qt::red, QColor("#a0a0ff"));
    QCOMPARE(item.foreground().color(), QColor(Qt::red));
    QCOMPARE(item.background().color(), QColor("#a0a0ff"));
    // A default brush has the style NoBrush and paints nothing whatever its colour, so the style
    // is checked as well.
    QCOMPARE(item.background().style(), Qt::SolidPattern);

    QWidget w;
    setWidgetColor(&w, Qt::yellow, Qt::darkBlue);
    QVERIFY(w.autoFillBackground());
    // A palette keeps separate colours for each group. A helper that set only the active one would
    // show other colours in an inactive or disabled window.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(w.palette().color(g, w.foregroundRole()), QColor(Qt::yellow));
        QCOMPARE(w.palette().color(g, w.backgroundRole()), QColor(Qt::darkBlue));
    }
    resetWidgetColor(&w);
    QVERIFY(!w.autoFillBackground());
    // Reset means fixed black on white in all three groups, not a return to the application's
    // palette.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(w.palette().color(g, w.foregroundRole()), QColor(Qt::black));
        QCOMPARE(w.palette().color(g, w.backgroundRole()), QColor(Qt::white));
    }

    QWidget edit;
    QPalette odd = edit.palette();
    // Green marks a role that setTextBaseColor is not asked to change, so the last check can tell
    // a fresh palette from an edited one.
    odd.setColor(QPalette::Window, Qt::green);
    edit.setPalette(odd);
    setTextBaseColor(&edit, QColor("#000000"), QColor("#ffa0a0"));
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(edit.palette().color(g, QPalette::Text), QColor("#000000"));
        QCOMPARE(edit.palette().color(g, QPalette::Base), QColor("#ffa0a0"));
    }
    // A fresh application palette: the earlier change of another role is gone.
    QCOMPARE(edit.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
}

QTEST_MAIN(TestDialogWidgets)
#include "tst_dialog_widgets.moc"
