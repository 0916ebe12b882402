// The two-image viewer: loading, panes, file information, menu, buttons and jumps.
#include "AppSettings.h"
#include "DlgImageViewer.h"
#include "Screenshot.h"
#include "ScriptedPrompter.h"
#include "ScrollArea2.h"
#include "ScrollArea3.h"
#include "TestUtil.h"
#include "ViewerRender.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using testutil::pngBytes;

namespace {

// Upper limit in milliseconds for waiting on a drawing. The waits end as soon as the signal or
// condition arrives, so the length costs time only when a test is about to fail.
constexpr int WAIT_MS = 30000;

// Finds a menu entry by its exact text. The action children at any depth below the menu come
// first, then the entries listed by its submenus. The first match wins, so a text that occurs in
// several submenus, such as "Reset", can't be aimed at one of them this way;
// sideMenusTurnTheirOwnSide has its own lookup for that. Gives null when nothing matches, and many
// callers use the result at once, so a renamed entry has to be renamed here too.
QAction *actionNamed(QMenu *menu, const QString &text) {
    for (QAction *a : menu->findChildren<QAction *>())
        if (a->text() == text) return a;
    // A submenu can list actions that belong to another parent, and findChildren on the menu
    // doesn't reach those, so the lists themselves are searched too.
    for (QMenu *m : menu->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (a->text() == text) return a;
    return nullptr;
}

// Background colour of the line edit with this object name. The name must exist in the viewer's
// form, because the result of findChild is used unchecked.
QColor baseOf(DlgImageViewer *v, const char *edit) {
    return v->findChild<QLineEdit *>(edit)->palette().color(QPalette::Base);
}

} // namespace

// Runs against one viewer that lives from initTestCase to cleanupTestCase. Qt Test calls the slots
// in the order of their declaration, and zoom, CompImage and rotation stay in the viewer from one
// test to the next, so a test that changes them puts them back at its end. A test that leaves
// early through a failed check skips that step and can upset later ones. Slots ending in _data
// supply the rows for the test of the same name.
class TestViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void memberReadFromBytesThoughPathExists();
    void missingFileShowsText();
    void missingFileDropsOlderDrawing_data();
    void missingFileDropsOlderDrawing();
    void infoColours();
    void deleteFileEntryFollowsThePane();
    void invalidActionAwayFromImages();
    void twoClickButtonDeletesWithoutMenu();
    void cmdButtonEnable();
    void hideEmptiesIt();
    void zoomIsARepaint();
    void jumpToFirstBlockAndDoubleClickCycle();
    void rotationRedrawsWithoutReload();
    void paneGestures();
    void sideMenusTurnTheirOwnSide_data();
    void sideMenusTurnTheirOwnSide();

private:
    bool render(const std::function<void()> &fn);
    QString save(const QString &name, const QImage &img);
    void openMenuAt(QWidget *w, QPoint localPos);

    // Holds the pictures written by save() and is removed together with the test object.
    QTemporaryDir dir;
    // Set in initTestCase and released through deleteInstance(), not by this class.
    DlgImageViewer *v = nullptr;
};

// Runs fn and reports whether the viewer announced a finished drawing. It returns at the first
// sigRendered; when fn starts several drawings, wait for isRendering() to turn false as well. An
// fn that causes no drawing makes it return false after WAIT_MS.
bool TestViewer::render(const std::function<void()> &fn) {
    // The spy has to exist before fn runs, or a signal sent from inside fn would be missed.
    QSignalSpy spy(v, &DlgImageViewer::sigRendered);
    fn();
    // spy.wait() looks for a new signal only. Without the count test first, a drawing already
    // announced during fn would lead to a full timeout and a false result.
    return spy.count() > 0 || spy.wait(WAIT_MS);
}

// Writes the picture into the temporary directory and returns its full path. The format follows
// from the suffix of the name; with .png the pixels come back unchanged. Reusing a name overwrites
// the earlier file.
QString TestViewer::save(const QString &name, const QImage &img) {
    const QString p = dir.filePath(name);
    img.save(p);
    return p;
}

// Delivers a right-click menu request to w, with localPos in w's own coordinates. sendEvent
// handles it before returning, so the menu's state can be checked on the next line, and the event
// may live on the stack.
void TestViewer::openMenuAt(QWidget *w, QPoint localPos) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, localPos, w->mapToGlobal(localPos));
    QApplication::sendEvent(w, &e);
}

void TestViewer::initTestCase() {
    QVERIFY(dir.isValid());
    v = DlgImageViewer::getInstance();
    QCOMPARE(DlgImageViewer::getInstance(), v);
    QVERIFY(DlgImageViewer::hasInstance());
    v->resize(600, 500);
    v->show();
    // The tests check visibility, scroll ranges and pane sizes, which need a window that is really
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(v));
}

// Runs before each test. A failed check returns from its test at once, possibly with the viewer
// hidden or the menu still open, and this brings both back to a known state.
void TestViewer::init() {
    v->show();
    v->contextMenu()->hide();
}

// The pointer v is stale after deleteInstance(), so nothing may use the viewer from here on.
void TestViewer::cleanupTestCase() {
    DlgImageViewer::deleteInstance();
    QVERIFY(!DlgImageViewer::hasInstance());
}

// Side A gets the path of a real 40 x 40 file together with the bytes of a 12 x 7 picture, and the
// bytes must win. Side B gets an empty FileData and is read from its path.
void TestViewer::memberReadFromBytesThoughPathExists() {
    const QString onDisk = save("m_disk.png", testutil::makeImage(40, 40, Qt::red, Qt::blue));
    FileData member;
    member.name = "inner/m.png";
    member.data = pngBytes(testutil::makeImage(12, 7, Qt::green, Qt::black));
    // The size and date shown come from these fields: 1234 appears as "1,234", with a thousands
    // separator.
    member.size = 1234;
    member.dateTime = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    QVERIFY(render([&] { v->setImageAB(onDisk, onDisk, member, FileData()); }));
    QCOMPARE(v->findChild<QLineEdit *>("editInfoImageSizeA")->text(), QString("12 x 7"));
    QCOMPARE(v->findChild<QLineEdit *>("editInfoImageSizeB")->text(), QString("40 x 40"));
    QCOMPARE(v->findChild<QLineEdit *>("editInfoFileSizeA")->text(), QString("1,234"));
    QCOMPARE(v->findChild<QLineEdit *>("editInfoDateA")->text(), QString("2020/01/02 03:04:05"));
    // Normal mode pads both to 40 x 40.
    QCOMPARE(v->commonSize(), QSize(40, 40));
    QCOMPARE(v->imageA().size(), QSize(40, 40));
    // (30, 30) lies outside the 12 x 7 picture, so the black there is padding. The information
    // line above still gives the size before padding.
    QCOMPARE(v->imageA().pixel(30, 30), qRgb(0, 0, 0));
}

// One missing side must not keep the other from being drawn. A shows the not-found text and zeros
// with an empty date, while B's picture appears as usual, which is also what lets render()
// succeed.
void TestViewer::missingFileShowsText() {
    const QString b = save("present.png", testutil::makeImage(20, 20, Qt::red, Qt::blue));
    QVERIFY(render([&] { v->setImageAB(dir.filePath("gone.png"), b); }));
    QCOMPARE(v->paneA()->text(), DlgImageViewer::textFileNotFound());
    QVERIFY(!v->paneA()->hasImage());
    QVERIFY(v->paneB()->hasImage());
    QCOMPARE(v->findChild<QLineEdit *>("editInfoImageSizeA")->text(), QString("0 x 0"));
    QCOMPARE(v->findChild<QLineEdit *>("editInfoFileSizeA")->text(), QString("0"));
    QCOMPARE(v->findChild<QLineEdit *>("editInfoDateA")->text(), QString());
}

void TestViewer::missingFileDropsOlderDrawing_data() {
    QTest::addColumn<int>("side");
    QTest::newRow("A") << 0;
    QTest::newRow("B") << 1;
}

// One side is replaced by a missing file while the drawing of its older picture is still under
// way (its result can only arrive once the event loop runs): the older picture never shows there,
// and the other side's picture, asked for in the same drawing, still does.
void TestViewer::missingFileDropsOlderDrawing() {
    QFETCH(int, side);
    const QString a = save("drop_a.png", testutil::makeImage(30, 20, Qt::red, Qt::blue));
    const QString b = save("drop_b.png", testutil::makeImage(20, 30, Qt::green, Qt::black));
    const QString gone = dir.filePath("drop_gone.png");
    // Both calls run in one function with no return to the event loop between them, so the
    // replacement always comes before the result of the first drawing can be delivered.
    QVERIFY(render([&] {
        v->setImageAB(a, b);
        if (side == 0)
            v->setImageA(gone);
        else
            v->setImageB(gone);
    }));
    // render() stops at the first signal, and more drawing may still be running. The panes are
    // checked only after it has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!v->isRendering(), WAIT_MS);
    ScrollArea2 *replaced = side == 0 ? v->paneA() : v->paneB();
    ScrollArea2 *other = side == 0 ? v->paneB() : v->paneA();
    QVERIFY((side == 0 ? v->imageA() : v->imageB()).isNull());
    QVERIFY(!replaced->hasImage());
    // Replacing a single side leaves its pane blank, without the text that missingFileShowsText
    // expects after setImageAB. The path of the missing file still counts as the shown one.
    QCOMPARE(replaced->text(), QString());
    QCOMPARE(v->shownPath(side), gone);
    QVERIFY(other->hasImage());
    QCOMPARE((side == 0 ? v->imageB() : v->imageA()).isNull(), false);
}

// Checks how the information fields are tinted when the two sides are compared: the lower value
// gets #ffa0a0, the higher one #a0a0ff, and equal values stay white.
void TestViewer::infoColours() {
    FileData a, b;
    a.name = "a.png";
    a.data = pngBytes(testutil::makeImage(100, 50, Qt::red, Qt::blue));
    a.size = 10;
    b.name = "b.png";
    b.data = pngBytes(testutil::makeImage(50, 100, Qt::red, Qt::blue));
    b.size = 10;
    b.dateTime = QDateTime(QDate(2021, 5, 5), QTime(1, 1, 1));
    // A comes first by name but has the later date, so the name row and the date row must be
    // tinted the opposite way round. A tint tied to the side instead of the value would fail one
    // of them.
    a.dateTime = QDateTime(QDate(2022, 5, 5), QTime(1, 1, 1));
    QVERIFY(render([&] { v->setImageAB("x/a.png", "x/b.png", a, b); }));
    QCOMPARE(baseOf(v, "editInfoNameA"), QColor("#ffa0a0"));
    QCOMPARE(baseOf(v, "editInfoNameB"), QColor("#a0a0ff"));
    QCOMPARE(baseOf(v, "editInfoFileSizeA"), QColor("#ffffff"));
    QCOMPARE(baseOf(v, "editInfoFileSizeB"), QColor("#ffffff"));
    // 100 x 50 and 50 x 100 both hold 5000 pixels, and neither field is tinted although width and
    // height differ.
    QCOMPARE(baseOf(v, "editInfoImageSizeA"), QColor("#ffffff"));
    QCOMPARE(baseOf(v, "editInfoImageSizeB"), QColor("#ffffff"));
    QCOMPARE(baseOf(v, "editInfoDateA"), QColor("#a0a0ff"));
    QCOMPARE(baseOf(v, "editInfoDateB"), QColor("#ffa0a0"));
}

// The menu is shared by the panes, and the pane it was opened on decides the state and target of
// "Delete File". A is an archive member given as bytes, so the entry is disabled there; B is a
// plain file, so it is enabled.
void TestViewer::deleteFileEntryFollowsThePane() {
    const QString plain = save("plain.png", testutil::makeImage(20, 20, Qt::red, Qt::blue));
    FileData member;
    member.name = "m.png";
    member.data = pngBytes(testutil::makeImage(20, 20, Qt::green, Qt::blue));
    QVERIFY(render([&] { v->setImageAB("z.zip/m.png", plain, member, FileData()); }));
    QAction *del = actionNamed(v->contextMenu(), "Delete File");
    QVERIFY(del);
    QSignalSpy deleted(v, &DlgImageViewer::sigDeleteFile);
    openMenuAt(v->paneA()->viewport(), QPoint(5, 5));
    QVERIFY(v->contextMenu()->isVisible());
    QVERIFY(!del->isEnabled());
    v->contextMenu()->hide();
    openMenuAt(v->paneB()->viewport(), QPoint(5, 5));
    QVERIFY(del->isEnabled());
    v->contextMenu()->hide();
    // The menu is already hidden here. The entry must still act on the pane it was last opened on,
    // B, and so send side 1.
    del->trigger();
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toInt(), 1);
}

void TestViewer::invalidActionAwayFromImages() {
    // Created before anything can ask, so that the message below is recorded in calls, where the
    // test can read its kind, title and text.
    ScriptedPrompter prompter;
    const QString plain = save("plain2.png", testutil::makeImage(20, 20, Qt::red, Qt::blue));
    QVERIFY(render([&] { v->setImageAB(plain, plain); }));
    QAction *compImage = actionNamed(v->contextMenu(), "CompImage");
    QVERIFY(compImage);
    // trigger() toggles the entry, so it is used only when CompImage is off. The render() around
    // it waits for the drawing that the switch causes.
    if (!compImage->isChecked()) QVERIFY(render([&] { compImage->trigger(); }));
    QSignalSpy deleted(v, &DlgImageViewer::sigDeleteFile);
    // The previous test opened the menu on B last. Opening it on C must drop that choice;
    // otherwise the trigger below would ask to delete B.
    openMenuAt(v->paneC()->viewport(), QPoint(3, 3));
    v->contextMenu()->hide();
    actionNamed(v->contextMenu(), "Delete File")->trigger();
    QCOMPARE(deleted.count(), 0);
    QCOMPARE(prompter.calls.size(), 1);
    QCOMPARE(prompter.last().kind, QString("information"));
    QCOMPARE(prompter.last().title, QString("Invalid Action"));
    QCOMPARE(prompter.last().text, QString("Please Select Menu on ImageA or ImageB."));
    // Toggles CompImage off again for the tests that follow.
    QVERIFY(render([&] { compImage->trigger(); }));
}

// One button serves both sides: a right click deletes B (side 1) and a left click deletes A (side
// 0). The request reaches the outside as sigDeleteFile with the side as its first argument.
void TestViewer::twoClickButtonDeletesWithoutMenu() {
    QAction *cmd = actionNamed(v->contextMenu(), "Command Buttons");
    // Enabling comes first, because setCmdButtonEnable(false) also disables the menu entry that is
    // triggered next.
    v->setCmdButtonEnable(true);
    if (!cmd->isChecked()) cmd->trigger();
    auto *button = v->findChild<QPushButton *>("deleteABButtonExt");
    QVERIFY(button && button->isVisible());
    QVERIFY(!v->findChild<QPushButton *>("btnDeleteAB")->isVisible());
    QSignalSpy deleted(v, &DlgImageViewer::sigDeleteFile);
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).toInt(), 1);
    // A right click normally brings a menu request along with it. The button has to swallow that
    // request, or the menu would open on top of a delete.
    openMenuAt(button, QPoint(5, 5));
    QVERIFY(!v->contextMenu()->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(deleted.count(), 2);
    QCOMPARE(deleted.at(1).at(0).toInt(), 0);
    // The buttons under the images.
    QSignalSpy up(v, &DlgImageViewer::sigEdgeLvUp);
    QSignalSpy down(v, &DlgImageViewer::sigEdgeLvDown);
    QSignalSpy ignore(v, &DlgImageViewer::sig_returnIgnore);
    v->findChild<QPushButton *>("btnEdgeLvUp")->click();
    v->findChild<QPushButton *>("btnEdgeLvDown")->click();
    v->findChild<QPushButton *>("btnIgnore")->click();
    v->findChild<QPushButton *>("btnDeleteRight")->click();
    QCOMPARE(up.count() + down.count() + ignore.count(), 3);
    // btnDeleteRight sends the same side number as the right click above.
    QCOMPARE(deleted.last().at(0).toInt(), 1);
}

// Two switches control the button row. setCmdButtonEnable() says whether the buttons may appear at
// all, and the checked menu entry is the stored choice. The row is visible only while both are on.
void TestViewer::cmdButtonEnable() {
    QAction *cmd = actionNamed(v->contextMenu(), "Command Buttons");
    v->setCmdButtonEnable(true);
    if (!cmd->isChecked()) cmd->trigger();
    QVERIFY(settingBool(VIEW_COMMAND_BUTTON));
    auto *row = v->findChild<QFrame *>("frmButton");
    auto *header = v->findChild<QFrame *>("frmButtonHeader");
    QVERIFY(row->isVisible() && header->isVisible());
    v->setCmdButtonEnable(false);
    QVERIFY(!row->isVisible() && !header->isVisible());
    QVERIFY(!cmd->isEnabled());
    // Disabling must leave the stored choice alone; that is what lets the row come back by itself
    // when the buttons are enabled again.
    QVERIFY(settingBool(VIEW_COMMAND_BUTTON));
    v->setCmdButtonEnable(true);
    QVERIFY(row->isVisible() && header->isVisible());
    cmd->trigger(); // unchecked now
    QVERIFY(!row->isVisible());
    QVERIFY(!settingBool(VIEW_COMMAND_BUTTON));
}

// Hiding the viewer drops its pictures and stores its width in the settings.
void TestViewer::hideEmptiesIt() {
    const QString p = save("hide.png", testutil::makeImage(30, 30, Qt::red, Qt::blue));
    QVERIFY(render([&] { v->setImageAB(p, p); }));
    QVERIFY(v->paneA()->hasImage());
    v->move(40, 50);
    v->hide();
    QVERIFY(!v->paneA()->hasImage() && !v->paneB()->hasImage());
    QVERIFY(v->imageA().isNull());
    QCOMPARE(settingInt(DLG_IMAGE_VIEWER_WIDTH), v->width());
    // Showing it again must not bring the old pictures back or leave a message in the pane: it
    // stays empty until new images are set.
    v->show();
    QVERIFY(!v->paneA()->hasImage());
    QVERIFY(v->paneA()->text().isEmpty());
}

void TestViewer::zoomIsARepaint() {
    const QString p = save("zoom.png", testutil::makeImage(300, 200, Qt::red, Qt::blue));
    QVERIFY(render([&] { v->setImageAB(p, p); }));
    // The cache key changes when image data is replaced or altered, so an equal key after the zoom
    // shows that the picture itself was left alone and just its display size grew, here from 300 x
    // 200 to 2400 x 1600.
    const qint64 key = v->imageA().cacheKey();
    QVERIFY(render([&] { actionNamed(v->contextMenu(), "x8")->trigger(); }));
    QCOMPARE(v->paneA()->displaySize(), QSize(2400, 1600));
    QCOMPARE(v->imageA().cacheKey(), key); // no scaled copy was made
    // The scroll range is the part of the zoomed picture that doesn't fit into the viewport.
    QCOMPARE(v->paneA()->horizontalScrollBar()->maximum(), 2400 - v->paneA()->viewport()->width());
    QVERIFY(render([&] { actionNamed(v->contextMenu(), "x1/8")->trigger(); }));
    // 300 x 200 at x1/8 is 38 x 25 (rounded); the picture keeps its aspect inside it.
    QCOMPARE(v->paneA()->displaySize(), QSize(37, 25));
    openMenuAt(v->paneA()->viewport(), QPoint(2, 2));
    QVERIFY(actionNamed(v->contextMenu(), "x1/8")->isChecked());
    v->contextMenu()->hide();
    QVERIFY(render([&] { actionNamed(v->contextMenu(), "Fit Window Size")->trigger(); }));
    openMenuAt(v->paneA()->viewport(), QPoint(2, 2));
    // With the window deciding the scale, the fixed zoom steps have no effect and are disabled.
    QVERIFY(!actionNamed(v->contextMenu(), "x1")->isEnabled());
    v->contextMenu()->hide();
    const QSize pane = v->paneA()->size();
    // The picture fills the pane less 2 pixels in each direction and keeps its 3:2 shape.
    QCOMPARE(v->paneA()->displaySize(), QSize(300, 200).scaled(pane - QSize(2, 2), Qt::KeepAspectRatio));
    // Normal has to come before x1, since x1 is disabled while the picture is fitted to the
    // window.
    QVERIFY(render([&] { actionNamed(v->contextMenu(), "Normal")->trigger(); }));
    QVERIFY(render([&] { actionNamed(v->contextMenu(), "x1")->trigger(); }));
}

// Two pixels differ, in 8 x 8 blocks (9 / 8, 17 / 8) = (1, 2) and (50 / 8, 60 / 8) = (6, 7).
// Loading the pair with CompImage on must scroll the panes to the first of them.
void TestViewer::jumpToFirstBlockAndDoubleClickCycle() {
    QImage a(64, 64, QImage::Format_RGB32);
    a.fill(qRgb(40, 40, 40));
    QImage b = a;
    b.setPixel(9, 17, qRgb(200, 40, 40));
    b.setPixel(50, 60, qRgb(200, 40, 40));
    const QString pa = save("jump_a.png", a);
    const QString pb = save("jump_b.png", b);
    QAction *comp = actionNamed(v->contextMenu(), "CompImage");
    if (!comp->isChecked()) QVERIFY(render([&] { comp->trigger(); }));
    // The zoom is set before the pair is loaded, because the jump happens on loading and uses the
    // zoom of that moment.
    QVERIFY(render([&] { actionNamed(v->contextMenu(), "x8")->trigger(); }));
    QVERIFY(render([&] { v->setImageAB(pa, pb); }));
    QCOMPARE(v->diffBlocks(), QList<QPoint>({QPoint(1, 2), QPoint(6, 7)}));
    // The difference is an exclusive or for each channel: 200 ^ 40 is 224 in red, and the equal
    // green and blue give 0.
    QCOMPARE(v->diffImage().pixel(9, 17), qRgb(200 ^ 40, 0, 0));
    QScrollBar *h = v->paneA()->horizontalScrollBar();
    QScrollBar *vs = v->paneA()->verticalScrollBar();
    // The wanted position centres the block: at x8 it starts at (64, 128), less half a page each
    // way. That can fall below zero or past the end, so the comparison clamps it to the range of
    // the scroll bars.
    const QPoint want = ViewerRender::jumpScroll(QPoint(1, 2), 8.0, h->pageStep(), vs->pageStep());
    QCOMPARE(h->value(), qBound(h->minimum(), want.x(), h->maximum()));
    QCOMPARE(vs->value(), qBound(vs->minimum(), want.y(), vs->maximum()));
    QCOMPARE(v->paneC()->scroll(), v->paneA()->scroll());
    QCOMPARE(v->paneB()->scroll(), v->paneA()->scroll());

    // Double clicks cycle through the blocks, marking each in A, B and C.
    QList<QRect> marks;
    // With two blocks, the third double click must come round to the first mark again. One mark
    // per pane each time means that the old mark is replaced, not added to.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseDClick(v, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(v->paneA()->marks().size(), 1);
        QCOMPARE(v->paneC()->marks().size(), 1);
        marks << v->paneA()->marks().first().rect;
    }
    QVERIFY(marks[0] != marks[1]);
    QCOMPARE(marks[2], marks[0]);
    QVERIFY(marks.contains(ViewerRender::blockMark(QPoint(6, 7), 8.0)));
    // The overview shows the frame of pane C's view.
    QVERIFY(v->paneD()->hasImage());
    QCOMPARE(v->paneD()->marks().size(), 1);

    QVERIFY(testutil::saveScreenshot(v, "viewer_compimage_jump"));

    QVERIFY(render([&] { actionNamed(v->contextMenu(), "x1")->trigger(); }));
    // Toggles CompImage off, which also has to empty the block list.
    QVERIFY(render([&] { comp->trigger(); }));
    QVERIFY(v->diffBlocks().isEmpty());
}

void TestViewer::rotationRedrawsWithoutReload() {
    const QString pa = save("rot_a.png", testutil::makeImage(30, 10, Qt::red, Qt::blue));
    QVERIFY(render([&] { v->setImageAB(pa, pa); }));
    // The file goes away; the decoded pair stays with the viewer while it is shown.
    QFile::remove(pa);
    QVERIFY(render([&] { actionNamed(v->contextMenu(), "Rotate 90")->trigger(); }));
    // With neither side turned the common size would be 30 x 10, and with both turned 10 x 30, so
    // 30 x 30 shows that just one side was turned.
    QCOMPARE(v->imageA().size(), QSize(30, 30)); // A turned to 10 x 30, padded with B to 30 x 30
    QCOMPARE(v->imageB().size(), QSize(30, 30));
    QVERIFY(render([&] { actionNamed(v->contextMenu(), "Reset")->trigger(); }));
    QCOMPARE(v->imageA().size(), QSize(30, 10));
}

void TestViewer::paneGestures() {
    const QString p = save("gest.png", testutil::makeImage(200, 200, Qt::red, Qt::blue));
    QVERIFY(render([&] { v->setImageAB(p, p); }));
    // At x8 the picture is 1600 x 1600, which leaves room to scroll in both directions.
    QVERIFY(render([&] { actionNamed(v->contextMenu(), "x8")->trigger(); }));
    ScrollArea2 *a = v->paneA();
    a->setScroll(100, 100);
    // Dragging moves the content with the mouse; B follows A.
    QTest::mousePress(a->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    // Built by hand so that it reports the left button as held down, which makes it a drag. A move
    // event has no button of its own, hence NoButton before it.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 20), a->viewport()->mapToGlobal(QPointF(30, 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(a->viewport(), &move);
    // The mouse went from (50, 50) to (30, 20), 20 left and 30 up, so the scroll position grows
    // from (100, 100) to (120, 130).
    QCOMPARE(a->scroll(), QPoint(120, 130));
    QCOMPARE(v->paneB()->scroll(), QPoint(120, 130));
    // The wheel sets the vertical position from its step and the horizontal one to 0.
    QWheelEvent wheel(QPointF(5, 5), a->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(a->viewport(), &wheel);
    // The step gives a fixed position, not a distance: 120 leads to 15 although the pane stood at
    // 130.
    QCOMPARE(a->scroll(), QPoint(0, 15));
    // A drag in the overview moves the others by the overview's scale.
    ScrollArea3 *d = v->paneD();
    QSignalSpy step(d, &ScrollArea3::sigScrollStep);
    v->paneC()->setScroll(10, 10);
    // Set by hand to get round numbers: the drag of (10, 20) below stands for (10 / 0.5, 20 / 0.5)
    // = (20, 40) in the large panes.
    d->dScale = 0.5;
    QTest::mousePress(d->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent dmove(QEvent::MouseMove, QPointF(15, 25), d->viewport()->mapToGlobal(QPointF(15, 25)),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d->viewport(), &dmove);
    QCOMPARE(step.count(), 1);
    const QPoint start = v->paneC()->scroll();
    // The signal carries a target position, pane C's scroll plus the scaled drag, not the distance
    // alone.
    QCOMPARE(step.at(0).at(0).toInt(), start.x() + 20);
    QCOMPARE(step.at(0).at(1).toInt(), start.y() + 40);
    QVERIFY(render([&] { actionNamed(v->contextMenu(), "x1")->trigger(); }));
}

void TestViewer::sideMenusTurnTheirOwnSide_data() {
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("other");
    QTest::newRow("A") << "ImageA" << "ImageB";
    QTest::newRow("B") << "ImageB" << "ImageA";
}

// The same picture on both sides: a turn or mirror of one side makes them differ until that
// side's own Reset (the other side's Reset changes nothing).
void TestViewer::sideMenusTurnTheirOwnSide() {
    QFETCH(QString, side);
    QFETCH(QString, other);
    // Looks up an entry by menu title and text, because the menus of both sides use the same entry
    // texts and actionNamed() would give the same one for either side.
    const auto entry = [&](const QString &menu, const QString &text) -> QAction * {
        for (QMenu *m : v->contextMenu()->findChildren<QMenu *>())
            if (m->title() == menu)
                for (QAction *a : m->actions())
                    if (a->text() == text) return a;
        return nullptr;
    };
    // Checks the eight entries before any is used, since the loop below triggers the results of
    // entry() without testing them for null.
    for (const QString &menu : {side, other})
        for (const char *text : {"Rotate 90", "Mirror LR", "Mirror UD", "Reset"})
            QVERIFY2(entry(menu, text), qPrintable(menu + ": " + text));
    const QString p = save("side.png", testutil::makeImage(30, 10, Qt::red, Qt::blue));
    QVERIFY(render([&] { v->setImageAB(p, p); }));
    QCOMPARE(v->imageA(), v->imageB());
    for (const char *change : {"Rotate 90", "Mirror LR", "Mirror UD"}) {
        QVERIFY(render([&] { entry(side, change)->trigger(); }));
        QVERIFY2(v->imageA() != v->imageB(), change);
        // This Reset changes nothing visible, yet the viewer must still announce a drawing, or
        // render() would time out.
        QVERIFY(render([&] { entry(other, "Reset")->trigger(); }));
        QVERIFY2(v->imageA() != v->imageB(), change);
        QVERIFY(render([&] { entry(side, "Reset")->trigger(); }));
        QCOMPARE(v->imageA(), v->imageB());
        // Equal pictures alone would also result if both sides ended up turned the same way; the
        // size rules that out for the quarter turn.
        QCOMPARE(v->imageA().size(), QSize(30, 10));
    }
}

// Supplies main() with a QApplication. The .moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
