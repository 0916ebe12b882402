// The image browser: folders, sorting, navigation, zoom, mouse modes and icons.
#include "AppSettings.h"
#include "AuxFile.h"
#include "DlgImageList.h"
#include "ScriptedPrompter.h"
#include "Screenshot.h"
#include "ScrollAreaDIL.h"
#include "TestUtil.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Upper limit in milliseconds for waiting on the dialog's signals. A wait ends as soon as the
// signal comes, so a slow machine costs nothing and a signal that fails to come costs thirty
// seconds.
constexpr int WAIT_MS = 30000;

// Looks through the submenus before the menu's own entries and returns the first action whose text
// matches exactly. A submenu is found only if it is a descendant object of the menu. The result is
// nullptr when nothing matches, and the callers use it unchecked, so a renamed menu entry crashes
// the test rather than failing it.
QAction *menuAction(QMenu *menu, const QString &text) {
    for (QMenu *m : menu->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (a->text() == text) return a;
    for (QAction *a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

// Drives the real dialog through its widgets, menu, slots and events. init() builds a new dialog
// before each test function and each data row, and cleanup() destroys it, so dialog state does not
// carry over. The temporary folder and AppSettings do last for the whole run: tests keep their
// pictures in subfolders of their own, since a stray picture would change a listing, and init()
// writes back the settings it depends on.
class TestImageList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void displaySize_data();
    void displaySize();
    void sortNumber();
    void droppedFileOpensItsFolder();
    void navigation();
    void zoomSteps();
    void pageReverseClicks();
    void wheelMoveWithSensitivity();
    void zoomTypeOutOfRangeIs100();
    void rotationWithoutDecoding();
    void iconModeScreenshot();
    void menuStaysOutOfThePane();
    void dragMoves_data();
    void dragMoves();
    void menuChoicePicksComboEntry_data();
    void menuChoicePicksComboEntry();
    void listingInWorker();
    void textModeStopsIconLoader();

private:
    QString image(const QString &rel, int w = 60, int h = 40);
    bool rendered(const std::function<void()> &fn);
    QTemporaryDir dir;
    // Borrowed pointer to the single instance that DlgImageList manages. It is valid from init()
    // to cleanup(); a test that deletes the instance itself has to store the new one here, because
    // rendered() reads it.
    DlgImageList *d = nullptr;
};

// Writes a picture to a path relative to the temporary folder, making the folders on the way, and
// returns the full path. The hue comes from a hash of the name, kept within 0 to 359 as fromHsv
// requires, so differently named pictures usually differ in colour. The default 60 x 40 size is
// relied on where shownImage() is compared.
QString TestImageList::image(const QString &rel, int w, int h) {
    const QString p = dir.filePath(rel);
    QDir().mkpath(QFileInfo(p).absolutePath());
    testutil::makeImage(w, h, QColor::fromHsv(int(qHash(rel) % 360), 180, 230), Qt::darkBlue,
                        int(qHash(rel) % 7))
        .save(p);
    return p;
}

// Runs an action and reports whether a picture was rendered because of it, during the call or
// within the time limit.
bool TestImageList::rendered(const std::function<void()> &fn) {
    // The spy has to be there before the action runs, or a signal emitted inside the action would
    // be missed.
    QSignalSpy spy(d, &DlgImageList::sigRendered);
    fn();
    // The count is looked at first because wait() waits for a further signal: with the only one
    // already recorded, it would run into the time limit and report failure.
    return spy.count() > 0 || spy.wait(WAIT_MS);
}

void TestImageList::initTestCase() {
    // A failure here makes Qt Test skip the test functions, which could not write their pictures
    // anyway.
    QVERIFY(dir.isValid());
}

void TestImageList::init() {
    // The settings go in before the dialog is created, since the constructor is where it takes up
    // a stored value such as the zoom type. Written later, they would leave the dialog with what
    // an earlier test had stored.
    AppSettings *s = AppSettings::instance();
    s->setInt(DLG_IL_ZOOM_TYPE, 0);
    s->setInt(DLG_IL_LIST_VIEW_MODE, 0);
    s->setInt(DLG_IL_MOUSE_CLICK_MODE, 2);
    s->setInt(DLG_IL_MOUSE_WHEEL_MODE, 0);
    d = DlgImageList::getInstance();
    // A second request has to return the same object, not build another dialog.
    QCOMPARE(DlgImageList::getInstance(), d);
    // A fixed size keeps the scrolling tests repeatable. Their 100 x 100 picture at 800 % is 800 x
    // 800, larger than this window in both directions, so there is something to scroll.
    d->resize(700, 400);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
}

// Qt Test calls this after a failed test too, so an early return from a QVERIFY does not hand its
// dialog to the next test.
void TestImageList::cleanup() {
    DlgImageList::deleteInstance();
    QVERIFY(!DlgImageList::hasInstance());
}

// The zoom column holds the zoom type, which counts from 1 and is one more than the combo box
// index: type 5 is 100 %, index 4. An empty expected size marks the rows that displaySize() checks
// by limits instead of an exact value.
void TestImageList::displaySize_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QSize>("pane");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("100%") << QSize(300, 200) << 5 << QSize(100, 100) << QSize(300, 200);
    // Rounding case: a tenth of 305 is 30.5, which gives the box a width of 31. Keeping the ratio
    // at height 20 gives 20 * 305 / 200 = 30.5, cut to 30.
    QTest::newRow("10%") << QSize(305, 200) << 1 << QSize(100, 100) << QSize(30, 20); // fits 31 x 20
    // Factor 64 on both sides: 6000 * 64 = 384000 and 4000 * 64 = 256000. Each side fits an int,
    // but their product, about 98 billion, does not, so the size must not be worked out through a
    // 32-bit area.
    QTest::newRow("6400%") << QSize(6000, 4000) << 14 << QSize(100, 100) << QSize(384000, 256000);
    // The width leaves 8 of the pane's 300 pixels free, which gives 292; the height follows the
    // ratio, 292 * 100 / 400 = 73.
    QTest::newRow("withinW wide") << QSize(400, 100) << 15 << QSize(300, 300) << QSize(292, 73);
    QTest::newRow("withinW tall") << QSize(100, 400) << 15 << QSize(300, 300) << QSize();
    QTest::newRow("withinH wide") << QSize(400, 100) << 16 << QSize(300, 300) << QSize();
    // With both sides limited, the wider side decides for a wide picture, so the result equals
    // that of the width-only row.
    QTest::newRow("withinWxH") << QSize(400, 100) << 17 << QSize(300, 300) << QSize(292, 73);
    // A number that matches no zoom type leaves the picture at its own size.
    QTest::newRow("no type") << QSize(50, 40) << 99 << QSize(300, 300) << QSize(50, 40);
}

void TestImageList::displaySize() {
    QFETCH(QSize, image);
    QFETCH(int, zoom);
    QFETCH(QSize, pane);
    QFETCH(QSize, expected);
    const QSize got = DlgImageList::displaySizeFor(image, zoom, pane);
    // Comparing the picture's own sides is enough to tell whether it is relatively taller than the
    // pane only because the panes in these rows are square. A row with an oblong pane would need
    // the two ratios compared.
    if (zoom == 15 && image.height() > image.width()) {
        // Relatively taller: at least 20 pixels narrower than the pane, and taller than it.
        QVERIFY(got.width() <= pane.width() - 20);
        QVERIFY(got.height() > pane.height());
    } else if (zoom == 16 && image.width() > image.height()) {
        // The mirrored case: the height stays at least 20 pixels below the pane's while the width
        // overflows. For 400 x 100 in a 300 x 300 pane the height is at most 280, and the width is
        // four times the height.
        QVERIFY(got.height() <= pane.height() - 20);
        QVERIFY(got.width() > pane.width());
    } else {
        QCOMPARE(got, expected);
    }
}

void TestImageList::sortNumber() {
    // The keys are 2, none, 10, 1, 7 and 2. The folder plays no part, as /y/a1.png comes first; a
    // name without a number goes last; and the tie on 2 puts bmp before png although the input has
    // them the other way round.
    const QStringList in{"/x/a2.png", "/x/b.png", "/x/a10.jpg", "/y/a1.png", "/x/c7d.png", "/x/a2.bmp"};
    QCOMPARE(DlgImageList::sortByNumber(in),
             QStringList({"/y/a1.png", "/x/a2.bmp", "/x/a2.png", "/x/c7d.png", "/x/a10.jpg", "/x/b.png"}));
    // The same through the menu, on a folder.
    const QString folder = dir.filePath("sortn");
    // Compared as plain text, a10 would stand before a2, so the order expected below shows that
    // numbers were compared.
    const QString a1 = image("sortn/a1.png"), a2 = image("sortn/a2.png"), a10 = image("sortn/a10.png");
    const QString b = image("sortn/b.png");
    QVERIFY(rendered([&] { d->setDirFile(folder, QString()); }));
    QVERIFY(rendered([&] { menuAction(d->contextMenu(), "Sort Number")->trigger(); }));
    QCOMPARE(d->imagePaths(), QStringList({a1, a2, a10, b}));
    // Sorting leaves the first row current, and the list shows bare file names in the same order
    // as imagePaths(), so one index serves both.
    QCOMPARE(d->currentIndex(), 0);
    QCOMPARE(d->listWidget()->item(2)->text(), QString("a10.png"));
}

void TestImageList::droppedFileOpensItsFolder() {
    const QString folder = dir.filePath("drop");
    image("drop/a.png");
    const QString b = image("drop/b.png");
    // A picture in a subfolder and one of another type belong to the expected listing; the text
    // file below does not.
    image("drop/sub/d.png");
    image("drop/c.jpg");
    testutil::writeFile(dir.filePath("drop/readme.txt"), "x");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(b)});
    testutil::ProposedDrop drop(&mime, Qt::CopyAction);
    // The spy is set up before the drop is delivered, for the same reason as in rendered(), which
    // is not used here because the result of the delivery is checked as well.
    QSignalSpy spy(d, &DlgImageList::sigRendered);
    QVERIFY(drop.deliverTo(d));
    QVERIFY(spy.count() > 0 || spy.wait(WAIT_MS));
    QCOMPARE(d->imagePaths(), listImageFiles(folder, true));
    // The folder is listed, but the dropped file is the one selected, not the first of the list.
    QCOMPARE(d->imagePaths().at(d->currentIndex()), b);
    QCOMPARE(d->shownImage().size(), QSize(60, 40));
    // Two URLs, or a link, change nothing.
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(b), QUrl::fromLocalFile(folder)});
    testutil::ProposedDrop drop2(&two, Qt::CopyAction);
    drop2.deliverTo(d);
    QCOMPARE(d->imagePaths().at(d->currentIndex()), b);
    QMimeData link;
    // The address is an ordinary local one, so the refusal comes from the link action alone.
    link.setUrls({QUrl::fromLocalFile(dir.filePath("sortn"))});
    testutil::ProposedDrop drop3(&link, Qt::LinkAction);
    QVERIFY(!drop3.deliverTo(d));
    // A remote address names no file here: nothing opens (not the working folder).
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.com/b.png"))});
    testutil::ProposedDrop drop4(&remote, Qt::CopyAction);
    drop4.deliverTo(d);
    QCOMPARE(d->imagePaths(), listImageFiles(folder, true));
    QCOMPARE(d->imagePaths().at(d->currentIndex()), b);
}

void TestImageList::navigation() {
    const QString folder = dir.filePath("nav");
    // The widths 10, 20 and 30 identify the pictures, so the size of the shown image tells which
    // one was really decoded, independently of the index.
    const QString p0 = image("nav/0.png", 10, 10), p1 = image("nav/1.png", 20, 10),
                  p2 = image("nav/2.png", 30, 10);
    QVERIFY(rendered([&] { d->setDirFile(folder, p1); }));
    QCOMPARE(d->currentIndex(), 1);
    QVERIFY(rendered([&] { d->findChild<QPushButton *>("btnEnd")->click(); }));
    QCOMPARE(d->shownImage().size(), QSize(30, 10));
    QSignalSpy spy(d, &DlgImageList::sigRendered);
    // At the last picture there is no wrapping round: the index stays at 2. The same holds at the
    // front, where Before leaves it at 0.
    d->findChild<QPushButton *>("btnNext")->click();
    QCOMPARE(d->currentIndex(), 2);
    QVERIFY(rendered([&] { d->findChild<QPushButton *>("btnStart")->click(); }));
    QCOMPARE(d->shownImage().size(), QSize(10, 10));
    d->findChild<QPushButton *>("btnBefore")->click();
    QCOMPARE(d->currentIndex(), 0);
    // Selecting a row in the list is a further way to navigate and has to render just as the
    // buttons do.
    QVERIFY(rendered([&] { d->listWidget()->setCurrentRow(1); }));
    QCOMPARE(d->shownImage().size(), QSize(20, 10));
    // A folder without images leaves everything as it was.
    QDir().mkpath(dir.filePath("empty"));
    // An empty folder has nothing to render, so the end of the listing is awaited instead of
    // sigRendered.
    QSignalSpy listed(d, &DlgImageList::sigListed);
    d->setDirFile(dir.filePath("empty"), QString());
    QVERIFY(listed.wait(WAIT_MS));
    // Still the row picked above: the empty result must not reset the selection.
    QCOMPARE(d->currentIndex(), 1);
}

void TestImageList::zoomSteps() {
    const QString p = image("zoom/a.png", 200, 100);
    QVERIFY(rendered([&] { d->setDirFile(dir.filePath("zoom"), p); }));
    auto *zoom = d->findChild<QComboBox *>("cmbZoom");
    QVERIFY(rendered([&] { zoom->setCurrentIndex(16); })); // withinWxH
    // A fitting mode has no percentage of its own, so stepping starts from 100 %: in gives 125 %,
    // and from the other fitting mode below, out gives 75 %. The slots are called by name, so
    // renaming one still compiles and shows up only when the test runs.
    QVERIFY(rendered([&] { QMetaObject::invokeMethod(d, "slotZoomIn"); }));
    QCOMPARE(zoom->currentText(), QString("125%"));
    // 125 % of 200 x 100.
    QCOMPARE(d->pane()->displaySize(), QSize(250, 125));
    zoom->setCurrentIndex(15); // withinH
    QVERIFY(rendered([&] { QMetaObject::invokeMethod(d, "slotZoomOut"); }));
    QCOMPARE(zoom->currentText(), QString("75%"));
    zoom->setCurrentIndex(13);                  // 6400 %
    QMetaObject::invokeMethod(d, "slotZoomIn"); // already the last step
    // Index 13 is type 14, the last percentage; the types after it are the fitting modes, and
    // zooming in must not run on into them.
    QCOMPARE(d->zoomType(), 14);
    // 200 * 64 by 100 * 64. The value is read without waiting, so the display size has to be up to
    // date before the rendering is reported.
    QCOMPARE(d->pane()->displaySize(), QSize(12800, 6400));
    zoom->setCurrentIndex(0);
    QMetaObject::invokeMethod(d, "slotZoomOut");
    // The lower end holds in the same way: type 1 stays type 1.
    QCOMPARE(d->zoomType(), 1);
}

void TestImageList::pageReverseClicks() {
    const QString folder = dir.filePath("page");
    image("page/1.png");
    const QString p2 = image("page/2.png");
    image("page/3.png");
    // Starting at the middle one of three pictures leaves room for a step in either direction.
    QVERIFY(rendered([&] { d->setDirFile(folder, p2); }));
    d->findChild<QComboBox *>("cmbClick")->setCurrentIndex(5); // Page-R
    // In the reversed mode the left button goes back and the right one forward; in the plain mode
    // further down the left one goes forward. The index is read right after the click, so it must
    // change before the event handler returns, without waiting for the picture.
    QTest::mouseClick(d->pane()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(d->currentIndex(), 0);
    QTest::mouseClick(d->pane()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(d->currentIndex(), 1);
    d->findChild<QComboBox *>("cmbClick")->setCurrentIndex(2); // Page
    QTest::mouseClick(d->pane()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(d->currentIndex(), 2);
}

void TestImageList::wheelMoveWithSensitivity() {
    ScriptedPrompter prompter;
    const QString p = image("wheel/a.png", 100, 100);
    QVERIFY(rendered([&] { d->setDirFile(dir.filePath("wheel"), p); }));
    QVERIFY(rendered([&] { d->findChild<QComboBox *>("cmbZoom")->setCurrentIndex(9); })); // 800 %
    d->findChild<QComboBox *>("cmbWheel")->setCurrentIndex(0);                            // Move
    // The answer has to be queued before the slot runs, because the slot asks and finishes within
    // the call.
    prompter.answerDouble(5.0);
    QMetaObject::invokeMethod(d, "slotMouseWheelSensitive");
    QCOMPARE(prompter.last().title, QString("Mouse Wheel Sensitive"));
    QCOMPARE(d->pane()->fWheelFactor, 5.0f);
    QScrollBar *v = d->pane()->verticalScrollBar();
    v->setValue(200);
    // One notch away from the user, given as an angle only; the pixel delta is empty.
    QWheelEvent wheel(QPointF(5, 5), d->pane()->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(d->pane()->viewport(), &wheel);
    // An angle delta of 120 is 15 degrees; times the factor 5 that is 75, and 200 - 75 = 125.
    QCOMPARE(v->value(), 125);
    // Zoom by wheel with sensitivity 0: always zoom out.
    d->pane()->fWheelFactor = 0;
    d->findChild<QComboBox *>("cmbWheel")->setCurrentIndex(1);
    QApplication::sendEvent(d->pane()->viewport(), &wheel);
    // 800 % is index 9 and so type 10; one step down is type 9.
    QCOMPARE(d->zoomType(), 9); // 800 % to 400 %
    d->hide();
    // The pane's factor was set to 0 above, yet 5 is stored: the setting keeps the answer given in
    // the prompt, not the pane's field.
    QCOMPARE(settingInt(DLG_IL_MOUSE_WHEEL_SENSITIVE), 5);
}

void TestImageList::dragMoves_data() {
    QTest::addColumn<int>("clickAct");
    QTest::addColumn<QPoint>("scroll");
    // Pressed at (50, 50), moved to (30, 20), from (100, 100): Move follows the mouse, Move-R goes
    // against it.
    QTest::newRow("move") << 0 << QPoint(120, 130);
    // The mouse moves by (-20, -30). Move shifts the scroll position the opposite way, to 100 + 20
    // and 100 + 30; the reversed mode adds the movement itself, giving 80 and 70.
    QTest::newRow("move reversed") << 3 << QPoint(80, 70);
}

void TestImageList::dragMoves() {
    QFETCH(int, clickAct);
    QFETCH(QPoint, scroll);
    const QString p = image("drag/a.png", 100, 100);
    QVERIFY(rendered([&] { d->setDirFile(dir.filePath("drag"), p); }));
    QVERIFY(rendered([&] { d->findChild<QComboBox *>("cmbZoom")->setCurrentIndex(9); })); // 800 %
    d->findChild<QComboBox *>("cmbClick")->setCurrentIndex(clickAct);
    ScrollAreaDIL *pane = d->pane();
    pane->setScroll(100, 100);
    // Scroll bars cut a value to their range, so this makes sure that (100, 100) was really
    // reached before the drag is measured from it.
    QCOMPARE(pane->scroll(), QPoint(100, 100));
    QTest::mousePress(pane->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    // A move event has no button of its own; the one being held is passed in the set of pressed
    // buttons, which is how a handler can tell a drag from plain movement.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 20), pane->viewport()->mapToGlobal(QPointF(30, 20)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &move);
    QCOMPARE(pane->scroll(), scroll);
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, {}, QPoint(30, 20));
}

void TestImageList::zoomTypeOutOfRangeIs100() {
    // The stored zoom type is read at creation, so the instance made by init() has to go first.
    // cleanup() later deletes the new one, and the next init() overwrites the 99.
    DlgImageList::deleteInstance();
    AppSettings::instance()->setInt(DLG_IL_ZOOM_TYPE, 99);
    d = DlgImageList::getInstance();
    QCOMPARE(d->zoomType(), 5);
    QCOMPARE(d->findChild<QComboBox *>("cmbZoom")->currentText(), QString("100%"));
}

void TestImageList::rotationWithoutDecoding() {
    const QString p = image("rot/a.png", 50, 20);
    QVERIFY(rendered([&] { d->setDirFile(dir.filePath("rot"), p); }));
    QFile::remove(p); // the decoded image is held: rotation needs no file
    QVERIFY(rendered([&] { d->findChild<QComboBox *>("cmbRot")->setCurrentIndex(1); }));
    // A quarter turn swaps the sides: 50 x 20 becomes 20 x 50.
    QCOMPARE(d->shownImage().size(), QSize(20, 50));
    QVERIFY(d->pane()->text().isEmpty());
    d->findChild<QComboBox *>("cmbRot")->setCurrentIndex(0);
}

// The folder tree is listed by a worker: the call returns at once, the list follows; of two
// folders asked for one after the other only the second is listed.
void TestImageList::listingInWorker() {
    const QString first = dir.filePath("tree1"), second = dir.filePath("tree2");
    for (int i = 0; i < 30; ++i) {
        // Thirty pictures spread over five subfolders here and over three in the second tree, so
        // the listing has to descend to find them.
        image(QString("tree1/s%1/a%2.png").arg(i % 5).arg(i), 8, 8);
        image(QString("tree2/t%1/b%2.png").arg(i % 3).arg(i), 8, 8);
    }
    testutil::writeFile(dir.filePath("tree2/notes.txt"), "x");
    QSignalSpy listed(d, &DlgImageList::sigListed);
    QSignalSpy shown(d, &DlgImageList::sigRendered);
    d->setDirFile(first, QString());
    d->setDirFile(second, QString());
    // The event loop has not run since the two calls, so even a worker that is already done cannot
    // have handed over its result.
    QVERIFY(d->isListing());
    QVERIFY(d->imagePaths().isEmpty());
    QVERIFY(listed.wait(WAIT_MS));
    QVERIFY(!d->isListing());
    QCOMPARE(d->imagePaths(), listImageFiles(second, true));
    // The thirty pictures of the second tree; its text file is not counted.
    QCOMPARE(d->listWidget()->count(), 30);
    QVERIFY(shown.count() > 0 || shown.wait(WAIT_MS));
    QVERIFY(d->imagePaths().at(d->currentIndex()).startsWith(second + "/"));
    // Nothing of the first folder arrives later.
    QCoreApplication::processEvents();
    QCOMPARE(listed.count(), 1);
    QCOMPARE(d->imagePaths(), listImageFiles(second, true));
}

// Back to the text list while icons are still being loaded: the loader stops, and no item gets an
// icon.
void TestImageList::textModeStopsIconLoader() {
    const QString folder = dir.filePath("manyicons");
    // Enough pictures that the loader should still be busy when the mode is switched back; with a
    // handful it could be done before the check that it is running.
    for (int i = 0; i < 200; ++i) image(QString("manyicons/p%1.png").arg(i, 3, 10, QLatin1Char('0')), 300, 200);
    QSignalSpy listed(d, &DlgImageList::sigListed);
    d->setDirFile(folder, QString());
    QVERIFY(listed.wait(WAIT_MS));
    auto *mode = d->findChild<QComboBox *>("cmbList");
    mode->setCurrentIndex(2);
    QVERIFY(d->iconLoaderRunning());
    mode->setCurrentIndex(0);
    // Checked straight after the switch, so stopping has to be complete when the combo box change
    // returns.
    QVERIFY(!d->iconLoaderRunning());
    // Whatever the stopped loader still had under way stays away from the list.
    QTest::qWait(200);
    // The wait above runs the event loop, so icons still queued from the loader would have been
    // delivered by now.
    QListWidget *l = d->listWidget();
    QCOMPARE(l->count(), 200);
    for (int i = 0; i < l->count(); ++i) QVERIFY(l->item(i)->icon().isNull());
}

void TestImageList::iconModeScreenshot() {
    const QString folder = dir.filePath("icons");
    for (int i = 0; i < 12; ++i)
        image(QString("icons/pic%1.png").arg(i), 80 + 7 * i, 60);
    QVERIFY(rendered([&] { d->setDirFile(folder, QString()); }));
    // Icon loading starts inside the mode change, so the spy is connected first.
    QSignalSpy done(d, &DlgImageList::sigIconsDone);
    d->findChild<QComboBox *>("cmbList")->setCurrentIndex(1);
    QVERIFY(done.wait(WAIT_MS));
    QListWidget *l = d->listWidget();
    QCOMPARE(l->count(), 12);
    for (int i = 0; i < l->count(); ++i)
        QVERIFY(!l->item(i)->icon().isNull());
    // The icon size can be chosen only while icons are shown; back in the text list the box is
    // disabled again.
    QVERIFY(d->findChild<QComboBox *>("cmbIconSize")->isEnabled());
    QVERIFY(testutil::saveScreenshot(d, "browser_icons"));
    // Back to text: no icons, the list's own sizes.
    d->findChild<QComboBox *>("cmbList")->setCurrentIndex(0);
    QVERIFY(l->item(0)->icon().isNull());
    QVERIFY(!d->findChild<QComboBox *>("cmbIconSize")->isEnabled());
}

void TestImageList::menuStaysOutOfThePane() {
    auto open = [&](QWidget *w) {
        const QPoint local(5, 5);
        // The event goes to the dialog itself with the position translated from the given widget,
        // so the dialog has to work out from the position what lies under the mouse. The menu must
        // open without blocking, or sendEvent() would not return to the visibility check.
        QContextMenuEvent e(QContextMenuEvent::Mouse, w->mapTo(d, local), w->mapToGlobal(local));
        QApplication::sendEvent(d, &e);
        return d->contextMenu()->isVisible();
    };
    QVERIFY(!open(d->pane()));
    QVERIFY(open(d->listWidget()));
    // Hidden before the next request, since a menu left open would make the following check pass
    // by itself.
    d->contextMenu()->hide();
    // The menu's zoom entry follows the combo box.
    d->findChild<QComboBox *>("cmbZoom")->setCurrentIndex(3);
    // Opened again before the check mark is read, so it does not matter whether the menu follows
    // the combo box at once or on opening.
    QVERIFY(open(d->listWidget()));
    QVERIFY(menuAction(d->contextMenu(), "75%")->isChecked());
    d->contextMenu()->hide();
}

void TestImageList::menuChoicePicksComboEntry_data() {
    // The index has to differ from the entry selected at start, and it is both the position in the
    // submenu and the one in the combo box. A separator or an extra entry in just one of them
    // would break that match.
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("combo");
    QTest::newRow("list type") << "ListType ..." << 2 << "cmbList";
    QTest::newRow("icon size") << "IconSize ..." << 1 << "cmbIconSize";
    QTest::newRow("zoom") << "Zoom ..." << 3 << "cmbZoom";
    QTest::newRow("rotation") << "Rotate ..." << 2 << "cmbRot";
    QTest::newRow("click") << "Mouse Click Act ..." << 4 << "cmbClick";
    QTest::newRow("wheel") << "Mouse Wheel Act ..." << 3 << "cmbWheel";
}

void TestImageList::menuChoicePicksComboEntry() {
    QFETCH(QString, menu);
    QFETCH(int, index);
    QFETCH(QString, combo);
    QMenu *sub = nullptr;
    for (QMenu *m : d->contextMenu()->findChildren<QMenu *>())
        if (m->title() == menu) sub = m;
    QVERIFY2(sub, qPrintable("no menu " + menu));
    auto *box = d->findChild<QComboBox *>(combo);
    QVERIFY(box);
    QVERIFY(index < sub->actions().size());
    // If the entry were already selected, the comparison at the end would pass even if the menu
    // did nothing.
    QVERIFY(box->currentIndex() != index);
    sub->actions().at(index)->trigger();
    QCOMPARE(box->currentIndex(), index);
}

// Supplies main() with the QApplication that the widgets need. The test functions run in the order
// of their declaration in the class.
QTEST_MAIN(TestImageList)
#include "tst_image_list.moc"
