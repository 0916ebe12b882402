// The folder-pair views of the three group modes (MD5, AvgHash, OpenCV features), driven by a fake
// group frame that records every request and fills the view again; and the renumbering dialog.
#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxHash.h"
#include "DlgFileRenameDetailBase.h"
#include "DlgFileViewAvgHash.h"
#include "DlgFileViewBin.h"
#include "DlgFileViewBin2.h"
#include "DlgFileViewBinDirFull.h"
#include "DlgFileViewOpenCV2.h"
#include "DlgImageViewer.h"
#include "Feature.h"
#include "ImgFeatureAvgHash.h"
#include "ImgFeatureOpenCV.h"
#include "PushButtonExt.h"
#include "Screenshot.h"
#include "ScriptedPrompter.h"
#include "TestUtil.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>
#include <quazip.h>
#include <quazipfile.h>

using testutil::makeImage;
using testutil::writeFile;

namespace {

// Upper bound in milliseconds for waits on work done in the background, such as a fill or a
// thumbnail. The waits return as soon as their condition holds, so a large value costs time only
// when a case is about to fail.
constexpr int WAIT_MS = 60000;

// OLD_BIN and OLD_DIRFULL: the older Bin views, driven like the live one.
enum Mode { MD5 = 0, AVGHASH = 1, OPENCV = 2, OLD_BIN = 3, OLD_DIRFULL = 4 };

// The seed fixes the colour and is also handed to makeImage, so two calls with the same seed and
// size stand for the same picture; the MD5 cases use seeds as content ids. The modulo keeps the
// channels within 0 to 255: seed 1 gives (37, 91, 53), seed 7 gives (3, 125, 115).
QByteArray pngBytes(int seed, int w = 32, int h = 32) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    makeImage(w, h, QColor(seed * 37 % 256, seed * 91 % 256, seed * 53 % 256), Qt::black, seed).save(&buf, "PNG");
    return bytes;
}

// Writes the members in the given order and returns false as soon as the archive or a member can't
// be opened. A name ending in a slash with no bytes makes a folder entry. The folder that takes
// the archive has to exist already.
bool makeZip(const QString &path, const QList<QPair<QString, QByteArray>> &members) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate)) return false;
    for (const auto &m : members) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(m.first))) return false;
        f.write(m.second);
        f.close();
    }
    // close() writes the archive's directory of members, so the error state is read after it: only
    // then does it cover the whole file.
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

// What the group frame would hold: the image files of a folder (sorted) or the image members of a zip.
QStringList groupFiles(const QString &path) {
    QStringList out;
    if (QFileInfo(path).isDir()) {
        // The sorting by name decides which row a file gets, and the cases address rows by number.
        // Sorting is by characters, not by value: f1.png is followed by f10.png, not by f2.png.
        for (const QString &n : QDir(path).entryList(QDir::Files, QDir::Name))
            if (isImageFile(n)) out.append(n);
        return out;
    }
    QList<FileData> members;
    // Archive members keep the order in which they are listed; unlike the folder branch nothing is
    // sorted here. Entries that aren't images, such as a folder entry or a text file, are dropped
    // by the loop below.
    listZipMembers(path, members, true, true);
    for (const FileData &m : members)
        if (isImageFile(m.name)) out.append(m.name);
    return out;
}

// Records the eleven requests and refills the view like a group frame after an edit.
class FakeGroupFrame : public QObject {
public:
    // Only stores the two paths, creates the view for the mode and connects its requests; nothing
    // is listed until fill() runs. A case can therefore look at the view as constructed first. Any
    // mode not named in the chain gets the OpenCV view.
    FakeGroupFrame(int mode, const QString &a, const QString &b) : mode(mode) {
        dir[0] = a;
        dir[1] = b;
        if (mode == MD5)
            dlg = new DlgFileViewBin2();
        else if (mode == OLD_BIN)
            dlg = new DlgFileViewBin();
        else if (mode == OLD_DIRFULL)
            dlg = new DlgFileViewBinDirFull();
        else if (mode == AVGHASH)
            dlg = new DlgFileViewAvgHash();
        else
            dlg = new DlgFileViewOpenCV2();
        // Turns a node handle back into its side by comparing addresses with the two tags. A null
        // or unknown handle becomes "?", so a request carrying the wrong node shows up in the
        // recorded text instead of passing unnoticed.
        auto side = [this](void *n) { return n == &tag[0] ? QStringLiteral("A") : n == &tag[1] ? QStringLiteral("B") : QStringLiteral("?"); };
        connect(dlg, &DlgFileViewPairBase::sig_renameNode, this, [=](void *n, QString p) {
            record(QStringLiteral("renameNode:%1:%2").arg(side(n), p));
        });
        // value() yields null for an index past the end, so a list with fewer than two nodes is
        // recorded with a "?" instead of stopping the run. The names are joined with a bar, as in
        // "renameNodeList:AB:~/p/b|~/q/a".
        connect(dlg, &DlgFileViewPairBase::sig_renameNodeList, this, [=](QList<void *> n, QStringList p) {
            record(QStringLiteral("renameNodeList:%1%2:%3").arg(side(n.value(0)), side(n.value(1)), p.join('|')));
        });
        connect(dlg, &DlgFileViewPairBase::sig_deleteFile, this,
                [=](void *n, QString f) { record(QStringLiteral("deleteFile:%1:%2").arg(side(n), f)); });
        connect(dlg, &DlgFileViewPairBase::sig_renameFile, this, [=](void *n, QString o, QString f) {
            record(QStringLiteral("renameFile:%1:%2>%3").arg(side(n), o, f));
        });
        connect(dlg, &DlgFileViewPairBase::sig_renameFileAll, this, [=](void *n, QStringList f) {
            record(QStringLiteral("renameFileAll:%1:%2").arg(side(n), f.join('|')));
        });
        connect(dlg, &DlgFileViewPairBase::sig_moveFileList, this, [=](void *n, QStringList f, void *t) {
            record(QStringLiteral("moveFileList:%1%2:%3").arg(side(n), side(t), f.join('|')));
        });
        // The enabled state is read before record(), because record() fills the view again and
        // that makes it usable. Read afterwards, it would say nothing about the moment of the
        // request.
        connect(dlg, &DlgFileViewPairBase::sig_returnDeleteNode, this, [=](void *n) {
            enabledAtDelete = dlg->isEnabled();
            record(QStringLiteral("deleteNode:%1").arg(side(n)));
        });
        connect(dlg, &DlgFileViewPairBase::sig_returnLvUp, this, [=] { record(QStringLiteral("lvUp")); });
        connect(dlg, &DlgFileViewPairBase::sig_returnLvDown, this, [=] { record(QStringLiteral("lvDown")); });
        connect(dlg, &DlgFileViewPairBase::sig_returnIgnore, this, [=] { record(QStringLiteral("ignore")); });
        connect(dlg, &DlgFileViewPairBase::sig_returnClose, this, [=] { record(QStringLiteral("close")); });
    }
    // The view has no parent, so it is deleted here. The destructor's body runs before the members
    // go, so the view is gone before avg and ocv, to which the feature views were given pointers.
    ~FakeGroupFrame() override { delete dlg; }

    // Notes the request first and then refills. The refill waits in a nested event loop, so once a
    // click() in a case returns, both the recorded call and the new table contents are there.
    // Files on disk are not touched: the view is filled from the same two paths as before. The
    // root has to be set before the first request, so that expected texts can write "~" for it.
    void record(const QString &call) {
        QString c = call;
        c.replace(root, QStringLiteral("~"));
        calls.append(c);
        fill();
    }
    // Fills the view and waits for it.
    bool fill() {
        // The spy is made before the fill starts. Its wait() counts only signals that arrive while
        // it waits, so this relies on setDirPair reporting through the event loop; a signal sent
        // from within setDirPair itself would end in a timeout.
        QSignalSpy spy(dlg, &DlgFileViewPairBase::sigFilled);
        // Side A can be given a fixed list through filesA, for example one that no longer matches
        // the archive. An empty filesA means the path is listed afresh, as side B is on every
        // fill, so files removed between two fills disappear from the view.
        const QStringList fa = filesA.isEmpty() ? groupFiles(dir[0]) : filesA;
        const QStringList fb = groupFiles(dir[1]);
        // The handles are just addresses; side() compares them and nothing in this class reads the
        // numbers behind them.
        const QList<void *> nodes{&tag[0], &tag[1]};
        if (mode == MD5)
            static_cast<DlgFileViewBin2 *>(dlg)->setDirPair(nodes, dir[0], fa, md5A, dir[1], fb, {});
        else if (mode == OLD_BIN)
            static_cast<DlgFileViewBin *>(dlg)->setDirPair(nodes, dir[0], fa, md5A, dir[1], fb, {});
        else if (mode == OLD_DIRFULL)
            static_cast<DlgFileViewBinDirFull *>(dlg)->setDirPair(nodes, dir[0], fa, md5A, dir[1], fb, {});
        else if (mode == AVGHASH)
            static_cast<DlgFileViewAvgHash *>(dlg)->setDirPair(nodes, dir[0], fa, {}, dir[1], fb, {}, &avg);
        else
            static_cast<DlgFileViewOpenCV2 *>(dlg)->setDirPair(nodes, dir[0], fa, {}, dir[1], fb, {}, &ocv);
        // False means that no sigFilled came within WAIT_MS. The cases wrap this in QVERIFY;
        // record() drops the result, so there a failed refill shows in the checks that follow.
        return spy.wait(WAIT_MS);
    }

    int mode;
    // Prefix that record() shortens to "~", which keeps expected texts independent of the
    // temporary folder's name.
    QString root;
    QString dir[2];
    // The addresses of the two elements serve as node handles of sides A and B. They stay the same
    // for the life of the frame, also over refills.
    int tag[2] = {0, 1};
    QStringList filesA; // when set, the node's list of side A instead of the folder's
    // Keys passed for side A's node to the three Bin views; side B gets an empty list, and the
    // feature views get empty lists for both.
    QList<QByteArray> md5A;
    DlgFileViewPairBase *dlg = nullptr;
    QStringList calls;
    // State of the view at the latest delete request. It starts as true, so a case that expects
    // false fails if no request came.
    bool enabledAtDelete = true;
    ImgFeatureAvgHash avg;
    ImgFeatureOpenCV ocv;
};

// Goes through fileTable(), which serves the live and the older views alike; table() is null in
// the older ones. The result is null when the cell has no item, so callers check it unless the
// case guarantees one.
QTableWidgetItem *cell(DlgFileViewPairBase *d, int side, int row, int col) { return d->fileTable(side)->item(row, col); }

// The editable name of a side, in the live views' pane or the older views' plain field.
void setEditableName(DlgFileViewPairBase *d, int side, const QString &text) {
    // Field 3 is the editable one; fields 0 to 2 are read-only. The line edit has to be tried
    // first, because the views that have it have no teditDname2A, and the fallback would then go
    // through a null pointer.
    if (QLineEdit *f = d->nameField(side, 3))
        f->setText(text);
    else
        (side == 0 ? d->form().teditDname2A : d->form().teditDname2B)->setPlainText(text);
}

QString editableName(DlgFileViewPairBase *d, int side) {
    if (const QLineEdit *f = d->nameField(side, 3)) return f->text();
    return (side == 0 ? d->form().teditDname2A : d->form().teditDname2B)->toPlainText();
}

QString cellText(DlgFileViewPairBase *d, int side, int row, int col) {
    const QTableWidgetItem *it = cell(d, side, row, col);
    return it ? it->text() : QStringLiteral("<none>");
}

// Gives "#rrggbb" in lower case, or an empty text both for an absent cell and for one without a
// brush. Expecting "" therefore means "not marked" and doesn't prove that the cell exists.
QString bgOf(DlgFileViewPairBase *d, int side, int row, int col) {
    const QTableWidgetItem *it = cell(d, side, row, col);
    if (!it || it->background().style() == Qt::NoBrush) return QString();
    return it->background().color().name();
}

// Searches depth first and returns the first action whose text matches exactly, so entries in
// submenus can be found by their label alone. Null means that no entry has that text, and callers
// that trigger the result directly rely on finding it.
QAction *actionNamed(QMenu *menu, const QString &text) {
    for (QAction *a : menu->actions()) {
        if (a->text() == text) return a;
        if (a->menu())
            if (QAction *s = actionNamed(a->menu(), text)) return s;
    }
    return nullptr;
}

// Declares the column only. Cases that run on all three live views use addModesRows() instead,
// while the others add their own choice of rows after this.
void addModes() {
    QTest::addColumn<int>("mode");
}

} // namespace

class TestPairView : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    int caseNo = 0;
    // A fresh folder below the temporary one for each case.
    QString freshRoot() {
        // The counter goes up on every call, giving c1, c2 and so on, so no two data rows share a
        // folder and files left by one can't change the listing of the next.
        const QString r = tmp.path() + QStringLiteral("/c%1").arg(++caseNo);
        QDir().mkpath(r);
        return r;
    }
    // File i gets the picture of seed + i. Equal seeds on two sides therefore give equal files by
    // position, and seeds far apart give different ones.
    static void addImages(const QString &dir, const QStringList &names, int seed = 0) {
        QDir().mkpath(dir);
        for (int i = 0; i < names.size(); ++i) writeFile(dir + '/' + names[i], pngBytes(seed + i));
    }

private slots:
    // Qt Test finds these slots by name: initTestCase runs once before everything, init before
    // each data row, cleanupTestCase once at the end. A slot ending in _data supplies the rows of
    // the case with the same name and isn't run as a case itself.
    void initTestCase();
    void init();
    void cleanupTestCase();
    void defaults_data();
    void defaults();
    void thumbSizeChoice_data();
    void thumbSizeChoice();
    void tableState_data();
    void tableState();
    void folderButtons_data();
    void folderButtons();
    void deleteDisablesFirst_data() { addModesRows(); }
    void deleteDisablesFirst();
    void sequenceMarks_data();
    void sequenceMarks();
    void sizesAndLabels_data() { addModesRows(); }
    void sizesAndLabels();
    void md5Comparison_data();
    void md5Comparison();
    void featureTieTakesLastEntered();
    void zipListsImagesOnly_data() { addModesRows(); }
    void zipListsImagesOnly();
    void markupSurvivesApply_data() { addModesRows(); }
    void markupSurvivesApply();
    void zipSideDisablesEdits_data() { addModesRows(); }
    void zipSideDisablesEdits();
    void renameLoop_data() { addModesRows(); }
    void renameLoop();
    void renumberFollowsListOrder_data() { addModesRows(); }
    void renumberFollowsListOrder();
    void moveFiles_data() { addModesRows(); }
    void moveFiles();
    void doubleClickModes_data();
    void doubleClickModes();
    void scrollCoupling_data() { addModesRows(); }
    void scrollCoupling();
    void viewerDeleteOnlyOwnPair_data() { addModesRows(); }
    void viewerDeleteOnlyOwnPair();
    void viewerReadsMemberInWorker_data() { addModesRows(); }
    void viewerReadsMemberInWorker();
    void thumbnailsOnlyInView_data() { addModesRows(); }
    void thumbnailsOnlyInView();
    void stopShowsNames();
    void returnButtons_data();
    void returnButtons();
    void longListInSlices_data();
    void textsHaveJapanese_data();
    void textsHaveJapanese();
    void longListInSlices();
    void renumberDialogParameters_data();
    void renumberDialogParameters();
    void renumberDialogSorts_data();
    void renumberDialogSorts();
    void renumberDialogSizesAndCancel();
    void renumberPreviewAfterHeaderClick();
    void olderViewFields_data();
    void olderViewFields();
    void olderViewArchives_data();
    void olderViewArchives();
    void screenshots();

private:
    // The rows for the three live views. The two older views are left out, since they have no
    // popup table of their own and would fail in cases that use table().
    static void addModesRows() {
        addModes();
        QTest::newRow("md5") << int(MD5);
        QTest::newRow("avghash") << int(AVGHASH);
        QTest::newRow("opencv") << int(OPENCV);
    }
    // A pair of folders p/img (A) and q/other (B) with the given images.
    FakeGroupFrame *makePair(int mode, const QStringList &a, const QStringList &b, const QString &pathA = "p/img",
                             const QString &pathB = "q/other") {
        // The caller owns the returned frame and has to call fill() itself before looking at rows.
        const QString root = freshRoot();
        const QString da = root + '/' + pathA, db = root + '/' + pathB;
        if (!da.endsWith(".zip")) addImages(da, a);
        // Side B's pictures start at seed 100 and side A's at 0, so short lists have no picture in
        // common and the MD5 view pairs nothing. From 101 files in A on, the seeds overlap: the
        // file at index 100 of A then has the same picture as the first one of B.
        if (!db.endsWith(".zip")) addImages(db, b, 100);
        auto *f = new FakeGroupFrame(mode, da, db);
        f->root = root;
        return f;
    }
};

void TestPairView::initTestCase() { QVERIFY(tmp.isValid()); }

// Runs before every data row, so a case may change settings freely. A setting meant for the view
// has to be set after this and before the view is constructed, as the thumbnail and table state
// cases do.
void TestPairView::init() {
    // Every case starts from the default settings.
    AppSettings::release();
}

// The image viewer is a single shared object that lives on between cases, with whatever it showed
// last. It is deleted here, while the application object still exists.
void TestPairView::cleanupTestCase() {
    DlgImageViewer::deleteInstance();
    AppSettings::release();
}

void TestPairView::defaults_data() { addModesRows(); }

// Checks the view as constructed, before any fill, then its popups, and last what clearView()
// leaves behind.
void TestPairView::defaults() {
    QFETCH(int, mode);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, {"a1.png"}, {"b1.png"}));
    DlgFileViewPairBase *d = f->dlg;
    QCOMPARE(d->size(), QSize(510, 441));
    QVERIFY(d->fileInfoDetail());
    QVERIFY(d->actionFileInfoDetail()->isChecked());
    QVERIFY(!d->viewThumbnail());
    QVERIFY(!d->actionViewThumb()->isChecked());
    // The modes count from 1, so 1 is the first entry of the group, "Same Index".
    QCOMPARE(d->dcViewMode(), 1);
    QCOMPARE(d->dcViewGroup()->checkedAction()->text(), QStringLiteral("Same Index"));
    QCOMPARE(d->thumbSize(), QSize(32, 32));
    QCOMPARE(d->thumbSizeGroup()->checkedAction()->text(), QStringLiteral("32 x 32"));
    QVERIFY(d->windowFlags() & Qt::Tool);
    QVERIFY(!d->form().dialogButton->isVisible());
    QVERIFY(d->form().tableFnameA == nullptr);
    QCOMPARE(d->table(0)->columnCount(), 6);
    QCOMPARE(d->table(0)->horizontalHeaderItem(5)->text(), QStringLiteral("Another"));
    QVERIFY(d->table(0)->horizontalHeader()->sectionsMovable());
    // The table's own popup has the four file actions.
    QStringList texts;
    // Separators are skipped, so the comparison fixes the labels and their order but not the
    // grouping.
    for (QAction *a : d->table(1)->menu->actions())
        if (!a->isSeparator()) texts << a->text();
    QCOMPARE(texts, QStringList({"View", "Rename ...", "Delete", "ReNumber ..."}));
    // The dialog's popup: the "Del A,B" button keeps its right click to itself.
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QVERIFY(f->fill());
    // The event is sent to the dialog itself, not to the button, so the button's centre has to be
    // given in the dialog's coordinates. That makes the dialog decide by position whether to open
    // its popup.
    const QPoint onButton = d->deleteABButton()->mapTo(d, d->deleteABButton()->rect().center());
    QContextMenuEvent e(QContextMenuEvent::Mouse, onButton, d->mapToGlobal(onButton));
    // sendEvent() returns after the event has been handled, so the popup's state can be read on
    // the next line without waiting.
    QApplication::sendEvent(d, &e);
    QVERIFY(!d->popupMenu()->isVisible());
    QVERIFY(d->form().deleteABButton->isHidden());
    QVERIFY(d->isEnabled());
    // Clearing empties and disables the view and keeps the menu's viewer entry unchecked.
    d->clearView();
    QVERIFY(!d->isEnabled());
    QCOMPARE(d->form().lblFileListA->text(), QStringLiteral("FileListA :"));
    QVERIFY(!d->actionDlgImageViewer()->isChecked());
    QVERIFY(d->table(0)->item(0, DlgFileViewPairBase::COL_NAME) == nullptr);
}

void TestPairView::thumbSizeChoice_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QString>("checked");
    // 64 x 64 is one of the preset sizes. 48 x 48 isn't, but it is square, so the custom entry is
    // checked. 48 x 64 isn't square and matches no entry: the size is still used, and
    // checkedAction() is null.
    for (int m : {MD5, AVGHASH, OPENCV}) {
        QTest::addRow("%d 64", m) << m << 64 << 64 << "64 x 64";
        QTest::addRow("%d 48 custom", m) << m << 48 << 48 << "Custom Size ...";
        QTest::addRow("%d 48x64 none", m) << m << 48 << 64 << "";
    }
}

void TestPairView::thumbSizeChoice() {
    QFETCH(int, mode);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QString, checked);
    // Both settings are written before makePair(), because the view reads them when it is
    // constructed.
    AppSettings::instance()->setInt(VIEW_THUMBNAIL_SIZE_W, w);
    AppSettings::instance()->setInt(VIEW_THUMBNAIL_SIZE_H, h);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, {}, {}));
    QCOMPARE(f->dlg->thumbSize(), QSize(w, h));
    QAction *a = f->dlg->thumbSizeGroup()->checkedAction();
    QCOMPARE(a ? a->text() : QString(), checked);
}

void TestPairView::tableState_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("viewMode");
    QTest::addColumn<int>("nameVisual"); // visual index of Name; -1: layout untouched
    QTest::addColumn<int>("dateWidth");  // after a show; -1: not checked
    QTest::addColumn<int>("expectMode");
    for (int m : {MD5, AVGHASH, OPENCV}) {
        // The text before the double slash gives the column order, the text after it the widths.
        // With "1,0,2,..." the first two columns trade places, so Name, the second one, ends at
        // position 0.
        QTest::addRow("%d swapped", m) << m << "1,0,2,3,4,5//120,32,60,120,40,120" << 2 << 0 << 120 << 2;
        // Columns without an order entry go to position 0 one after another.
        QTest::addRow("%d short order", m) << m << "1//50,70" << 3 << 4 << -1 << 3;
        // Without the double slash the text is ignored as a whole and the columns keep their
        // order. A view mode of 0 lies below the valid range and becomes 1.
        QTest::addRow("%d no separator", m) << m << "1,0,2,3,4,5" << 0 << -1 << -1 << 1;
        // Numbers that can't be read count as 0, so the columns are moved to position 0 one after
        // another. That reverses the six columns, and Name, second from the left, ends second from
        // the right, at position 4. View mode 7 is above the range and becomes 1.
        QTest::addRow("%d unparsable numbers", m) << m << "x,y//a,-5" << 7 << 4 << -1 << 1;
    }
}

void TestPairView::tableState() {
    QFETCH(int, mode);
    QFETCH(QString, state);
    QFETCH(int, viewMode);
    QFETCH(int, nameVisual);
    QFETCH(int, dateWidth);
    QFETCH(int, expectMode);
    AppSettings::instance()->setString(DLG_FILE_VIEW_TABLE_STATE, state);
    AppSettings::instance()->setInt(IMG_VIEW_MODE_ENUM, viewMode);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, {}, {}));
    DlgFileViewPairBase *d = f->dlg;
    QCOMPARE(d->dcViewMode(), expectMode);
    // Modes start at 1 and the action list at 0, hence the subtraction.
    QVERIFY(d->dcViewGroup()->actions().at(expectMode - 1)->isChecked());
    for (int s = 0; s < 2; ++s) {
        const QHeaderView *hv = d->table(s)->horizontalHeader();
        if (nameVisual >= 0) {
            QCOMPARE(hv->visualIndex(DlgFileViewPairBase::COL_NAME), nameVisual);
        } else {
            for (int c = 0; c < 6; ++c)
                QCOMPARE(hv->visualIndex(c), c);
        }
    }
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    for (int s = 0; s < 2; ++s)
        if (dateWidth >= 0) QCOMPARE(d->table(s)->horizontalHeader()->sectionSize(DlgFileViewPairBase::COL_DATE), dateWidth);
    // Hiding stores table A's layout in the same form.
    d->hide();
    // Saved on hide, not on destruction, so the text can be read while the view still exists.
    const QString saved = AppSettings::instance()->getString(DLG_FILE_VIEW_TABLE_STATE);
    QCOMPARE(saved.split("//").size(), 2);
    QCOMPARE(saved.split("//").at(0).split(',').size(), 6);
    // The mode written back is the one in use: a stored 0 or 7 has become 1 in the settings too.
    QCOMPARE(AppSettings::instance()->getInt(IMG_VIEW_MODE_ENUM), expectMode);
}

// Folder names are formed from the parent's and the own name. For p/img, "start" gives p_img,
// "set" gives p and "end" gives img_p. A name already taken gets the first free number: with p_img
// and p_img(1) present the result is p_img(2). For an archive the live views and the older Bin
// view put additions before the suffix, as in x_p(1).zip.
void TestPairView::folderButtons_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("pathA");
    QTest::addColumn<QString>("pathB");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("typedA"); // text put into "CurDirA :" first (null: untouched)
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected"); // "" = nothing sent
    QTest::addColumn<int>("warnings");
    // A null string, which differs from "": null leaves the name field as the fill set it, while
    // "" empties it, which is what the "apply empty" row needs.
    const QString none;
    for (int m : {MD5, AVGHASH, OPENCV, OLD_BIN}) {
        // Streams the mode and returns the row's address, so that each line below can go on
        // streaming the remaining columns. The row itself belongs to Qt Test.
        auto row = [&](const char *name) { return &(QTest::addRow("%d %s", m, name) << m); };
        *row("start") << "p/img" << "q/other" << QStringList() << none << "addDirAEButton" << "renameNode:A:~/p/p_img" << 0;
        *row("set") << "p/img" << "q/other" << QStringList() << none << "setDirAButton" << "renameNode:A:~/p/p" << 0;
        *row("end") << "p/img" << "q/other" << QStringList() << none << "addDirASButton" << "renameNode:A:~/p/img_p" << 0;
        *row("start taken") << "p/img" << "q/other" << QStringList{"p/p_img"} << none << "addDirAEButton"
                            << "renameNode:A:~/p/p_img(1)" << 0;
        *row("start taken twice") << "p/img" << "q/other" << QStringList{"p/p_img", "p/p_img(1)"} << none
                                  << "addDirAEButton" << "renameNode:A:~/p/p_img(2)" << 0;
        *row("zip start") << "p/x.zip" << "q/other" << QStringList() << none << "addDirAEButton" << "renameNode:A:~/p/p_x.zip" << 0;
        *row("zip end") << "p/x.zip" << "q/other" << QStringList() << none << "addDirASButton" << "renameNode:A:~/p/x_p.zip" << 0;
        *row("zip end taken") << "p/x.zip" << "q/other" << QStringList{"p/x_p.zip"} << none << "addDirASButton"
                              << "renameNode:A:~/p/x_p(1).zip" << 0;
        *row("zip set keeps suffix") << "p/x.zip" << "q/other" << QStringList() << none << "setDirAButton"
                                     << "renameNode:A:~/p/p.zip" << 0;
        *row("zip apply new") << "p/x.zip" << "q/other" << QStringList() << "new" << "renameDirA2Button"
                              << "renameNode:A:~/p/new.zip" << 0;
        *row("zip apply upper") << "p/x.zip" << "q/other" << QStringList() << "NEW.ZIP" << "renameDirA2Button"
                                << "renameNode:A:~/p/NEW.ZIP" << 0;
        *row("zip apply unchanged") << "p/x.zip" << "q/other" << QStringList() << "x.zip" << "renameDirA2Button" << "" << 0;
        *row("apply taken") << "p/img" << "q/other" << QStringList{"p/new"} << "new" << "renameDirA2Button"
                            << "renameNode:A:~/p/new(1)" << 0;
        *row("middle zip to folder start") << "p/x.zip" << "q/y" << QStringList() << none << "rnDirBEButton"
                                           << "renameNode:B:~/q/x_y" << 0;
        *row("middle zip to folder end") << "p/x.zip" << "q/y" << QStringList() << none << "rnDirBSButton"
                                         << "renameNode:B:~/q/y_x" << 0;
        *row("middle folder to zip") << "p/x" << "q/y.zip" << QStringList() << none << "rnDirASButton"
                                     << "renameNode:A:~/p/x_y" << 0;
        *row("middle uses typed name") << "p/a.b" << "q/b" << QStringList() << "typed" << "rnDirBEButton"
                                       << "renameNode:B:~/q/typed_b" << 0;
        *row("swap") << "p/a" << "q/b" << QStringList() << none << "swapNameButton" << "renameNodeList:AB:~/p/b|~/q/a" << 0;
        *row("move") << "p/x" << "q/y" << QStringList() << none << "moveDirRight" << "renameNode:A:~/q/x" << 0;
        *row("move taken") << "p/x" << "q/y" << QStringList{"q/x"} << none << "moveDirRight" << "renameNode:A:~/q/x(1)" << 0;
        *row("move same parent") << "p/x" << "p/y" << QStringList() << none << "moveDirLeft" << "" << 0;
        *row("apply dotdot") << "p/img" << "q/other" << QStringList() << ".." << "renameDirA2Button" << "" << 1;
        *row("apply escape") << "p/img" << "q/other" << QStringList() << "../x" << "renameDirA2Button" << "" << 1;
        *row("apply sub path") << "p/img" << "q/other" << QStringList() << "a/b" << "renameDirA2Button" << "" << 1;
        *row("apply empty") << "p/img" << "q/other" << QStringList() << "" << "renameDirA2Button" << "" << 1;
        *row("copied name with slash") << "p/img" << "q/other" << QStringList() << "a\\b" << "rnDirBEButton" << "" << 1;
    }
    // The folders-only view joins plain text and makes names free by numbering, archives included.
    auto row = [&](const char *name) { return &(QTest::addRow("dirfull %s", name) << int(OLD_DIRFULL)); };
    *row("start") << "p/img" << "q/other" << QStringList() << none << "addDirAEButton" << "renameNode:A:~/p/p_img" << 0;
    *row("set taken") << "p/img" << "q/other" << QStringList{"p/p"} << none << "setDirAButton" << "renameNode:A:~/p/p(1)" << 0;
    *row("end") << "p/img" << "q/other" << QStringList() << none << "addDirASButton" << "renameNode:A:~/p/img_p" << 0;
    *row("zip end after suffix") << "p/x.zip" << "q/other" << QStringList() << none << "addDirASButton"
                                 << "renameNode:A:~/p/x.zip_p" << 0;
    *row("zip set no suffix") << "p/x.zip" << "q/other" << QStringList() << none << "setDirAButton" << "renameNode:A:~/p/p" << 0;
    *row("zip apply no suffix") << "p/x.zip" << "q/other" << QStringList() << "new" << "renameDirA2Button"
                                << "renameNode:A:~/p/new" << 0;
    *row("zip apply unchanged") << "p/x.zip" << "q/other" << QStringList() << "x.zip" << "renameDirA2Button" << "" << 0;
    *row("middle whole name") << "p/x.zip" << "q/y" << QStringList() << none << "rnDirBEButton" << "renameNode:B:~/q/x.zip_y" << 0;
    *row("middle whole name end") << "p/x" << "q/y.zip" << QStringList() << none << "rnDirASButton"
                                  << "renameNode:A:~/p/x_y.zip" << 0;
    *row("move numbered") << "p/x.zip" << "q/y" << QStringList{"q/x.zip"} << none << "moveDirRight"
                          << "renameNode:A:~/q/x.zip(1)" << 0;
    *row("move same parent") << "p/x" << "p/y" << QStringList() << none << "moveDirLeft" << "" << 0;
    *row("swap") << "p/a" << "q/b" << QStringList() << none << "swapNameButton" << "renameNodeList:AB:~/p/b|~/q/a" << 0;
    *row("apply escape") << "p/img" << "q/other" << QStringList() << "../x" << "renameDirA2Button" << "" << 1;
}

// Builds the two groups and the names already in use, fills the view, types a name if the row has
// one, presses a button and compares the one request sent. Nothing is renamed on disk, so the
// expected text is the view's proposal alone.
void TestPairView::folderButtons() {
    QFETCH(int, mode);
    QFETCH(QString, pathA);
    QFETCH(QString, pathB);
    QFETCH(QStringList, taken);
    QFETCH(QString, typedA);
    QFETCH(QString, button);
    QFETCH(QString, expected);
    QFETCH(int, warnings);
    const QString root = freshRoot();
    for (const QString &p : {pathA, pathB}) {
        if (p.endsWith(".zip")) {
            // makeZip doesn't create folders, so the archive's parent has to be made first.
            QDir().mkpath(QFileInfo(root + '/' + p).absolutePath());
            QVERIFY(makeZip(root + '/' + p, {{"1.png", pngBytes(1)}}));
        } else {
            addImages(root + '/' + p, {"1.png"});
        }
    }
    // Names in use are made as folders even when they end in .zip; for the numbering it matters
    // only that the name exists.
    for (const QString &t : taken) QVERIFY(QDir().mkpath(root + '/' + t));
    FakeGroupFrame f(mode, root + '/' + pathA, root + '/' + pathB);
    f.root = root;
    // The fill puts the current names into the fields, so it has to come before the typed name,
    // which it would otherwise overwrite.
    QVERIFY(f.fill());
    ScriptedPrompter prompter;
    if (!typedA.isNull()) setEditableName(f.dlg, 0, typedA);
    // Buttons are looked up by object name. The check that follows turns a wrong name in a data
    // row into a clear failure instead of a call on null.
    auto *b = f.dlg->findChild<QPushButton *>(button);
    QVERIFY(b);
    b->click();
    QCOMPARE(f.calls, expected.isEmpty() ? QStringList() : QStringList{expected});
    QCOMPARE(prompter.count("warning"), warnings);
    // Rows with a typed name, no request and no warning are the unchanged ones: the field must
    // still show the group's real name afterwards.
    if (expected.isEmpty() && !typedA.isNull() && warnings == 0)
        QCOMPARE(editableName(f.dlg, 0), QFileInfo(pathA).fileName());
}

// The view has to be disabled by the time the delete request goes out, so that nothing more can be
// pressed for a node that is about to vanish. The following refill enables it again, which is why
// the second half can click right away.
void TestPairView::deleteDisablesFirst() {
    QFETCH(int, mode);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, {"1.png"}, {"1.png"}));
    // The empty request is used only for its refill; its entry is removed on the next line so that
    // the later lists start clean.
    f->record(QString()); // the first fill
    f->calls.clear();
    QVERIFY(f->dlg->isEnabled());
    f->dlg->form().deleteDirBButton->click();
    QCOMPARE(f->calls, QStringList{"deleteNode:B"});
    QVERIFY(!f->enabledAtDelete);
    // The two-click button: left A, right B.
    f->calls.clear();
    QTest::mouseClick(f->dlg->deleteABButton(), Qt::LeftButton);
    QTest::mouseClick(f->dlg->deleteABButton(), Qt::RightButton);
    QCOMPARE(f->calls, QStringList({"deleteNode:A", "deleteNode:B"}));
}

void TestPairView::sequenceMarks_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("backgrounds"); // per row, "" = unmarked
    QTest::addColumn<QStringList>("tips");
    for (int m : {MD5, AVGHASH, OPENCV}) {
        // A row is compared with the number of the row before it: 2 follows 1 and stays unmarked,
        // 4 after 2 is a gap.
        QTest::addRow("%d gap", m) << m << QStringList{"img001.png", "img002.png", "img004.png"}
                                   << QStringList{"", "", "#32cd32"}
                                   << QStringList{"", "", "Not incr number from before line"};
        QTest::addRow("%d no numbers", m) << m << QStringList{"a.png", "b.png"} << QStringList{"#556b2f", "#556b2f"}
                                          << QStringList{"Not sequence number", "Not sequence number"};
        // Only the last run of digits counts, so p1_5.png has the number 5. A first number other
        // than 1 is marked, with the start value in the tip.
        QTest::addRow("%d starts at 5", m) << m << QStringList{"p1_5.png"} << QStringList{"#00ffff"}
                                           << QStringList{"Sequence number start 5"};
        // A start at 0 has a colour of its own, different from that of other unusual starts;
        // x1.png then follows 0 and is unmarked.
        QTest::addRow("%d starts at 0", m) << m << QStringList{"x0.png", "x1.png"} << QStringList{"#90ee90", ""}
                                           << QStringList{"Sequence number start 0", ""};
        QTest::addRow("%d starts at 1", m) << m << QStringList{"x1.png"} << QStringList{""} << QStringList{""};
        // photo12_v3.png counts as 3, not 12. The row before it has no number, so 3 is treated as
        // a start and not as a gap, and 4 then continues it.
        QTest::addRow("%d last digit run", m) << m << QStringList{"cover.png", "photo12_v3.png", "photo12_v4.png"}
                                              << QStringList{"#556b2f", "#00ffff", ""}
                                              << QStringList{"Not sequence number", "Sequence number start 3", ""};
    }
}

void TestPairView::sequenceMarks() {
    QFETCH(int, mode);
    QFETCH(QStringList, names);
    QFETCH(QStringList, backgrounds);
    QFETCH(QStringList, tips);
    // Side B: as many plain, unmarked names.
    QStringList other;
    // b1.png, b2.png and so on start at 1 without gaps, so a mark appearing on side B would have
    // come from side A's rows. The counts are equal to keep the lists the same length.
    for (int i = 0; i < names.size(); ++i) other << QStringLiteral("b%1.png").arg(i + 1);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, names, other));
    QVERIFY(f->fill());
    for (int r = 0; r < names.size(); ++r) {
        QCOMPARE(cellText(f->dlg, 0, r, DlgFileViewPairBase::COL_NAME), names[r]);
        QCOMPARE(bgOf(f->dlg, 0, r, DlgFileViewPairBase::COL_NAME), backgrounds[r]);
        QCOMPARE(cell(f->dlg, 0, r, DlgFileViewPairBase::COL_NAME)->toolTip(), tips[r]);
        QCOMPARE(bgOf(f->dlg, 1, r, DlgFileViewPairBase::COL_NAME), QString());
    }
}

// Sizes are shown in whole units of 1024 bytes, rounded down: 2047 gives 1 and 2048 gives 2. The
// labels use exact byte counts with separators. The files are filled with one letter and aren't
// real pictures, so listing must not depend on decoding them.
void TestPairView::sizesAndLabels() {
    QFETCH(int, mode);
    const QString root = freshRoot();
    const QString a = root + "/a", b = root + "/b";
    QDir().mkpath(a);
    QDir().mkpath(b);
    writeFile(a + "/1.png", QByteArray(1, 'x'));
    writeFile(a + "/2.png", QByteArray(2047, 'x'));
    writeFile(a + "/3.png", QByteArray(2048, 'x'));
    writeFile(b + "/1.png", QByteArray(1234567, 'x'));
    FakeGroupFrame f(mode, a, b);
    f.root = root;
    QVERIFY(f.fill());
    // One byte is 0 units. The MD5 view shows that 0, while the two feature views show at least 1.
    const int floor = mode == MD5 ? 0 : 1;
    QCOMPARE(cellText(f.dlg, 0, 0, DlgFileViewPairBase::COL_SIZE), QString::number(qMax(0, floor)));
    QCOMPARE(cellText(f.dlg, 0, 1, DlgFileViewPairBase::COL_SIZE), QStringLiteral("1"));
    QCOMPARE(cellText(f.dlg, 0, 2, DlgFileViewPairBase::COL_SIZE), QStringLiteral("2"));
    QCOMPARE(cell(f.dlg, 0, 2, DlgFileViewPairBase::COL_SIZE)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(f.dlg->form().lblFileListB->text(), QStringLiteral("FileListB : 1 file(s), 1,234,567 byte"));
    // 1 + 2047 + 2048 = 4096 bytes. Side A has three files and side B one, and the different
    // counts are what colours the label in the next check.
    QCOMPARE(f.dlg->form().lblFileListA->text(), QStringLiteral("FileListA : 3 file(s), 4,096 byte"));
    QCOMPARE(f.dlg->form().lblFileListA->palette().color(f.dlg->form().lblFileListA->backgroundRole()).name(),
             QStringLiteral("#ff8080"));
    // Detail off: names only, counts without bytes, label colours reset with equal counts.
    f.dlg->actionFileInfoDetail()->trigger();
    // trigger() toggles the checked action, so details are off from here on. The view still holds
    // the old rows until the next fill.
    QVERIFY(!f.dlg->fileInfoDetail());
    QFile::remove(a + "/2.png");
    QFile::remove(a + "/3.png");
    QVERIFY(f.fill());
    QCOMPARE(f.dlg->form().lblFileListA->text(), QStringLiteral("FileListA : 1 file(s)"));
    // With details off the cells for size and similarity have no item at all, so the check is for
    // null and not for an empty text.
    QVERIFY(cell(f.dlg, 0, 0, DlgFileViewPairBase::COL_SIZE) == nullptr);
    QVERIFY(cell(f.dlg, 0, 0, DlgFileViewPairBase::COL_SIMV) == nullptr);
    QVERIFY(!f.dlg->form().lblFileListA->autoFillBackground());
}

// The numbers are picture seeds: equal numbers mean equal files. In the first row a1 and b1 are
// equal and a2 exists only in A. In the second both files of A equal the only one of B, so each is
// matched, and the tips give the counts 2 : 1.
void TestPairView::md5Comparison_data() {
    QTest::addColumn<QList<int>>("a"); // content ids per file
    QTest::addColumn<QList<int>>("b");
    QTest::addColumn<QStringList>("simA");
    QTest::addColumn<QStringList>("anotherA");
    QTest::addColumn<QStringList>("tipA");
    QTest::addColumn<QStringList>("tipB");
    QTest::newRow("x,y / x") << QList<int>{1, 2} << QList<int>{1} << QStringList{"1", "--"}
                             << QStringList{"b1.png", ""} << QStringList{"", "Exist only left side"}
                             << QStringList{""};
    QTest::newRow("x,x / x") << QList<int>{1, 1} << QList<int>{1} << QStringList{"1", "1"}
                             << QStringList{"b1.png", "b1.png"}
                             << QStringList{"Left : Right = 2 : 1", "Left : Right = 2 : 1"}
                             << QStringList{"Left : Right = 2 : 1"};
}

// The node of side A is given a single key, that of its last file. In the first data row that key
// belongs to a2, so taking keys by position would leave a1 without its partner and fail the first
// comparison.
void TestPairView::md5Comparison() {
    QFETCH(QList<int>, a);
    QFETCH(QList<int>, b);
    QFETCH(QStringList, simA);
    QFETCH(QStringList, anotherA);
    QFETCH(QStringList, tipA);
    QFETCH(QStringList, tipB);
    const QString root = freshRoot();
    for (int i = 0; i < a.size(); ++i) writeFile(root + QStringLiteral("/a/a%1.png").arg(i + 1), pngBytes(a[i]));
    for (int i = 0; i < b.size(); ++i) writeFile(root + QStringLiteral("/b/b%1.png").arg(i + 1), pngBytes(b[i]));
    FakeGroupFrame f(MD5, root + "/a", root + "/b");
    // Only a representative's MD5 from the node: the view keys every file itself.
    f.md5A = {md5OfBytes(pngBytes(a.last()))};
    QVERIFY(f.fill());
    for (int r = 0; r < a.size(); ++r) {
        QCOMPARE(cellText(f.dlg, 0, r, DlgFileViewPairBase::COL_SIMV), simA[r]);
        const QString another = cellText(f.dlg, 0, r, DlgFileViewPairBase::COL_ANOTHER);
        QCOMPARE(another, anotherA[r]);
        QCOMPARE(cell(f.dlg, 0, r, DlgFileViewPairBase::COL_SIMV)->toolTip(), tipA[r]);
    }
    QCOMPARE(cell(f.dlg, 1, 0, DlgFileViewPairBase::COL_SIMV)->toolTip(), tipB[0]);
    // In the row with two equal files in A, b1 names the first of them as its partner.
    QCOMPARE(cellText(f.dlg, 1, 0, DlgFileViewPairBase::COL_ANOTHER), QStringLiteral("a1.png"));
    // The last row of A is the odd one in both data rows, so its colour is checked: one for a file
    // found only on this side, another for equal files in different numbers.
    if (!tipA.last().isEmpty())
        QCOMPARE(bgOf(f.dlg, 0, a.size() - 1, DlgFileViewPairBase::COL_SIMV),
                 tipA.last().startsWith("Exist") ? QStringLiteral("#c71585") : QStringLiteral("#8a2be2"));
}

// A feature whose similarity to another is read from a table.
class TableFeature : public Feature {
public:
    TableFeature(int id, const QMap<QPair<int, int>, float> *t) : id(id), table(t) {}
    // The key is the pair (own id, other id), so the direction matters: the tables below list A
    // before B, and a lookup the other way round gives the default 0.1, as any unlisted pair does.
    // The cast requires that both features are of this class.
    float compare(const Feature &other) const override {
        return table->value({id, static_cast<const TableFeature &>(other).id}, 0.1f);
    }
    int memSize() const override { return 0; }
    int id;
    // Not owned. The map must outlive the features; in the case below it is declared before them.
    const QMap<QPair<int, int>, float> *table;
};

// Works on FeaturePairOps directly, without a view. Two pairs tie at 0.9 and the rest are at 0.1,
// so the result shows both the order in which ties are taken and that a file is used only once.
void TestPairView::featureTieTakesLastEntered() {
    QMap<QPair<int, int>, float> sims;
    sims[{0, 11}] = 0.9f; // A0 - B1
    sims[{1, 10}] = 0.9f; // A1 - B0
    FeaturePairOps ops(nullptr, nullptr);
    ops.setKeys({std::make_shared<TableFeature>(0, &sims), std::make_shared<TableFeature>(1, &sims)},
                {std::make_shared<TableFeature>(10, &sims), std::make_shared<TableFeature>(11, &sims)});
    PairSideData a, b;
    a.files = QStringList{"a0.png", "a1.png"};
    b.files = QStringList{"b0.png", "b1.png"};
    a.sizes = {10, 10};
    b.sizes = {20, 5};
    // compare() takes a flag through which a caller can stop it; here it stays false, so the
    // comparison runs to its end.
    const std::atomic_bool noStop{false};
    PairCompareResult res;
    ops.compare(a, b, &res, noStop);
    // (1, 0) is entered after (0, 1), so it is taken first; then (0, 1) is still free.
    QCOMPARE(res.rows[0][1].another.text, QStringLiteral("b0.png"));
    QCOMPARE(res.rows[0][0].another.text, QStringLiteral("b1.png"));
    QCOMPARE(res.rows[0][1].another.bg.name(), QStringLiteral("#ffff80"));
    // a1 has 10 bytes and its partner b0 has 20, so the smaller side gets one colour and the
    // larger one the other.
    QCOMPARE(res.rows[0][1].sizeBg.name(), QStringLiteral("#ffa0a0"));
    QCOMPARE(res.rows[1][0].sizeBg.name(), QStringLiteral("#a0a0ff"));
    // A one-to-one pairing: a third file on one side stays unmatched with "--".
    ops.setKeys({std::make_shared<TableFeature>(0, &sims), std::make_shared<TableFeature>(1, &sims),
                 std::make_shared<TableFeature>(2, &sims)},
                {std::make_shared<TableFeature>(10, &sims), std::make_shared<TableFeature>(11, &sims)});
    // a2 has only the default 0.1 to both files of B, and these are already taken by the 0.9
    // pairs. It stays without a partner although its similarity isn't zero.
    a.files << "a2.png";
    PairCompareResult res3;
    ops.compare(a, b, &res3, noStop);
    QCOMPARE(res3.rows[0][2].sim.text, QStringLiteral("--"));
    QVERIFY(!res3.rows[0][2].hasAnother);
    // Extra keys beyond the file list are never paired.
    PairSideData shortA = a;
    // The operations still hold three keys for side A, while the list now names one file. The
    // result has to follow the list: one row, and no partner from keys 1 and 2.
    shortA.files = QStringList{"a0.png"};
    PairCompareResult resShort;
    ops.compare(shortA, b, &resShort, noStop);
    QCOMPARE(resShort.rows[0].size(), 1);
}

void TestPairView::zipListsImagesOnly() {
    QFETCH(int, mode);
    const QString root = freshRoot();
    QDir().mkpath(root + "/b");
    // The archive holds a folder entry, one picture and a text file; only the picture may become a
    // row.
    QVERIFY(makeZip(root + "/a.zip", {{"sub/", QByteArray()}, {"img.png", pngBytes(3)}, {"notes.txt", "hello"}}));
    // Seed 3 is also that of the member, so the file on side B has the same content. All three
    // modes can then pair the two, and their sizes are equal.
    addImages(root + "/b", {"img.png"}, 3);
    FakeGroupFrame f(mode, root + "/a.zip", root + "/b");
    f.root = root;
    f.filesA = QStringList{"img.png", "notes.txt"}; // a stale node list: the archive's own members win
    QVERIFY(f.fill());
    QCOMPARE(f.dlg->filesOf(0), QStringList{"img.png"});
    QCOMPARE(f.dlg->table(0)->rowCount(), 1);
    // The member's own size is shown and compared (no file of that path exists on disk).
    QVERIFY(cellText(f.dlg, 0, 0, DlgFileViewPairBase::COL_SIZE) != QStringLiteral("<none>"));
    QCOMPARE(cellText(f.dlg, 0, 0, DlgFileViewPairBase::COL_ANOTHER), QStringLiteral("img.png"));
    // Equal sizes leave the size cell uncoloured. A member size read wrongly would differ from the
    // file's and colour it.
    QCOMPARE(bgOf(f.dlg, 0, 0, DlgFileViewPairBase::COL_SIZE), QString());
}

// The folder name has characters that rich text would read as markup. It has to come back from the
// fields unchanged, since the pane's text is compared with the real name and sent as the new one.
void TestPairView::markupSurvivesApply() {
    QFETCH(int, mode);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, {"1.png"}, {"1.png"}, "p/a&b<c", "q/d"));
    QVERIFY(f->fill());
    QCOMPARE(f->dlg->form().teditDname2A->toPlainText(), QStringLiteral("a&b<c"));
    QCOMPARE(f->dlg->form().teditDpathOrgA->toPlainText(), f->dir[0]);
    // Pressing apply on the untouched name sends nothing only if the text survived exactly; a
    // changed character would count as a rename.
    f->dlg->form().renameDirA2Button->click();
    QVERIFY(f->calls.isEmpty()); // unchanged
    f->dlg->form().teditDname2A->setPlainText("a&b<c2");
    f->dlg->form().renameDirA2Button->click();
    QCOMPARE(f->calls, QStringList{"renameNode:A:~/p/a&b<c2"});
}

// Two levels are checked: the actions are disabled for the archive's side, and the handlers behind
// them refuse on their own when they are reached by another way.
void TestPairView::zipSideDisablesEdits() {
    QFETCH(int, mode);
    const QString root = freshRoot();
    QVERIFY(makeZip(root + "/a.zip", {{"1.png", pngBytes(1)}, {"2.png", pngBytes(2)}}));
    addImages(root + "/b", {"1.png"});
    FakeGroupFrame f(mode, root + "/a.zip", root + "/b");
    f.root = root;
    QVERIFY(f.fill());
    DFVBTableWidget22 *t = f.dlg->table(0);
    QVERIFY(!t->actRename->isEnabled());
    QVERIFY(!t->actDelete->isEnabled());
    QVERIFY(!t->actRenumDetail->isEnabled());
    QVERIFY(t->actView->isEnabled());
    QVERIFY(f.dlg->table(1)->actRename->isEnabled());
    // Both move directions are off although only A is an archive, since a move takes files from
    // one side and adds them to the other.
    QVERIFY(!f.dlg->form().moveFileRight->isEnabled());
    QVERIFY(!f.dlg->form().moveFileLeft->isEnabled());
    // Even when reached, the zip side's file edits send nothing.
    ScriptedPrompter prompter;
    // A current cell and a selected row give the handlers a target, so that an absent request
    // can't be explained by an empty selection.
    t->setCurrentCell(0, DlgFileViewPairBase::COL_NAME);
    t->selectRow(0);
    // Emitting the table's signals goes round the disabled actions and calls the handlers
    // directly.
    emit t->sigPopupRename();
    emit t->sigPopupDelete();
    emit t->sigPopupRenumDetail();
    // A disabled button ignores click(), so it is enabled by hand to get at the handler.
    f.dlg->form().moveFileRight->setEnabled(true);
    f.dlg->form().moveFileRight->click();
    QVERIFY(f.calls.isEmpty());
    QCOMPARE(prompter.calls.size(), 0);
}

// A name in use is asked for again with a different title until the answer is free or cancelled.
// Accepted names are trimmed, and a name with a separator ends in a warning.
void TestPairView::renameLoop() {
    QFETCH(int, mode);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, {"a.png", "b.png"}, {"1.png"}));
    QVERIFY(f->fill());
    DFVBTableWidget22 *t = f->dlg->table(0);
    {
        ScriptedPrompter prompter;
        // The answers are used in order. The file's own name counts as taken as well, so both
        // a.png and b.png lead to another question, and the third answer cancels. That makes three
        // questions and no request.
        prompter.answerText("a.png");
        prompter.answerText("b.png");
        prompter.answerText("", false); // Cancel
        t->setCurrentCell(0, DlgFileViewPairBase::COL_NAME);
        t->actRename->trigger();
        QCOMPARE(prompter.calls.size(), 3);
        QCOMPARE(prompter.calls[0].title, QStringLiteral("Rename"));
        QCOMPARE(prompter.calls[1].title, QStringLiteral("Rename(overlap)"));
        QCOMPARE(prompter.calls[2].title, QStringLiteral("Rename(overlap)"));
        QVERIFY(f->calls.isEmpty());
    }
    {
        ScriptedPrompter prompter;
        prompter.answerText("b.png");
        // The spaces around the name must be gone in the request, "a.png>c.png".
        prompter.answerText("  c.png ");
        t->setCurrentCell(0, DlgFileViewPairBase::COL_NAME);
        t->actRename->trigger();
        QCOMPARE(f->calls, QStringList{"renameFile:A:a.png>c.png"});
    }
    f->calls.clear();
    for (const QString &bad : {QStringLiteral("../x.png"), QStringLiteral("d/e.png")}) {
        ScriptedPrompter prompter;
        prompter.answerText(bad);
        // The current cell is set again before each attempt, because the earlier request refilled
        // the table. A bad name gives one warning and no further question.
        t->setCurrentCell(0, DlgFileViewPairBase::COL_NAME);
        t->actRename->trigger();
        QCOMPARE(prompter.count("warning"), 1);
    }
    // A file that vanished: nothing is asked or sent.
    QFile::remove(f->dir[0] + "/a.png");
    {
        // The view wasn't refilled after the removal, so row 0 still shows a.png. The handler has
        // to notice on disk that the file is gone before it asks for a name.
        ScriptedPrompter prompter;
        t->setCurrentCell(0, DlgFileViewPairBase::COL_NAME);
        t->actRename->trigger();
        QCOMPARE(prompter.calls.size(), 0);
    }
    QVERIFY(f->calls.isEmpty());
}

void TestPairView::renumberFollowsListOrder() {
    QFETCH(int, mode);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, {"a1.png", "a2.png", "a3.png", "z.png"}, {"1.png"}));
    QVERIFY(f->fill());
    ScriptedPrompter prompter;
    QString dialogClass;
    // The callback takes the place of the dialog's exec(): it gets the dialog, sets its widgets
    // and returns the result code, 1 for OK and 0 for Cancel. A dialog of another class is
    // answered like Cancel.
    prompter.answerExec([&](QDialog *dlg) {
        auto *d = qobject_cast<DlgFileRenameDetailBase *>(dlg);
        if (!d) return 0;
        d->prefixLineEdit->setText("n_");
        // Setting the text from code doesn't emit editingFinished, so the signal is sent by hand
        // to make the dialog take the prefix over. The same goes for the button groups'
        // buttonPressed below.
        emit d->prefixLineEdit->editingFinished();
        d->digitSpin->setValue(3);
        emit d->sortOrderButtonGroup->buttonPressed(d->sortOrderDesRadio);
        emit d->sortTypeButtonGroup->buttonPressed(d->sortTypeNumRadio);
        return 1;
    });
    // The dialog numbers a3, a2, a1, z as 1 to 4. Put back into the list's order a1, a2, a3, z
    // this reads n_003, n_002, n_001, n_004, so each new name lines up with its file.
    f->dlg->table(0)->actRenumDetail->trigger();
    // Descending by number: a3, a2, a1, then z (no number) last; the request follows the list's order.
    QCOMPARE(f->calls, QStringList{"renameFileAll:A:n_003.png|n_002.png|n_001.png|n_004.png"});
    // Cancel, or names that do not change, send nothing.
    f->calls.clear();
    prompter.answerExec([](QDialog *) { return 0; });
    f->dlg->table(0)->actRenumDetail->trigger();
    prompter.answerExec([](QDialog *dlg) {
        auto *d = qobject_cast<DlgFileRenameDetailBase *>(dlg);
        d->prefixLineEdit->setText("a");
        emit d->prefixLineEdit->editingFinished();
        // Without padding, prefix "a" and the start 1 taken from a1.png give a1.png and a2.png
        // again, which are the present names. Pressing OK then sends nothing.
        d->digitSpin->setValue(0);
        return 1;
    });
    // A second pair, so that the dialog takes its prefix and start from a list whose names come
    // out unchanged. The answer prepared above is used when its table opens the dialog.
    std::unique_ptr<FakeGroupFrame> g(makePair(mode, {"a1.png", "a2.png"}, {"1.png"}));
    QVERIFY(g->fill());
    g->dlg->table(0)->actRenumDetail->trigger();
    QVERIFY(f->calls.isEmpty());
    QVERIFY(g->calls.isEmpty());
    // A prefix with a separator is refused.
    prompter.answerExec([](QDialog *dlg) {
        auto *d = qobject_cast<DlgFileRenameDetailBase *>(dlg);
        d->prefixLineEdit->setText("../");
        emit d->prefixLineEdit->editingFinished();
        return 1;
    });
    g->dlg->table(0)->actRenumDetail->trigger();
    QVERIFY(g->calls.isEmpty());
    // The warning comes after OK, once the names are known. The count covers the whole case, so
    // the earlier renumberings must have given none.
    QCOMPARE(prompter.count("warning"), 1);
}

// The selection is made of cells, not files: row 0 has two selected cells and must still be sent
// once. The order of a selection isn't fixed, so both orders are accepted.
void TestPairView::moveFiles() {
    QFETCH(int, mode);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, {"1.png", "2.png", "3.png"}, {"1.png"}));
    QVERIFY(f->fill());
    QTableWidget *t = f->dlg->table(0);
    t->clearSelection();
    t->item(2, DlgFileViewPairBase::COL_NAME)->setSelected(true);
    t->item(0, DlgFileViewPairBase::COL_NAME)->setSelected(true);
    t->item(0, DlgFileViewPairBase::COL_SIZE)->setSelected(true);
    f->dlg->form().moveFileRight->click();
    QCOMPARE(f->calls.size(), 1);
    const QString call = f->calls.first();
    QVERIFY2(call == "moveFileList:AB:3.png|1.png" || call == "moveFileList:AB:1.png|3.png", qPrintable(call));
    f->calls.clear();
    // Nothing is selected in B. The request still goes out, with an empty list, and the receiver
    // has to cope with that.
    f->dlg->table(1)->clearSelection();
    f->dlg->form().moveFileLeft->click();
    QCOMPARE(f->calls, QStringList{"moveFileList:BA:"});
}

void TestPairView::doubleClickModes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("dcMode");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("viewB");
    for (int m : {MD5, AVGHASH, OPENCV}) {
        // Row 6 of A has no counterpart among B's five rows. "Same Index" then takes the last row,
        // 4.
        QTest::addRow("%d same index clamps", m) << m << "Same Index" << 6 << 4;
        // With no partner, "Pair Index" takes the same row of B if there is one and row 0
        // otherwise: row 3 gives 3, row 6 gives 0.
        QTest::addRow("%d pair index falls back to 0", m) << m << "Pair Index" << 6 << 0;
        QTest::addRow("%d pair index same row", m) << m << "Pair Index" << 3 << 3;
        // "Free" leaves B where it was, which is row 0 after a fill.
        QTest::addRow("%d free keeps B", m) << m << "Free" << 6 << 0;
    }
}

void TestPairView::doubleClickModes() {
    QFETCH(int, mode);
    QFETCH(QString, dcMode);
    QFETCH(int, row);
    QFETCH(int, viewB);
    QStringList a, b;
    for (int i = 1; i <= 7; ++i) a << QStringLiteral("a%1.png").arg(i);
    for (int i = 1; i <= 5; ++i) b << QStringLiteral("b%1.png").arg(i);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, a, b));
    // Different pictures on the two sides: nothing is paired by content for the MD5 view.
    QVERIFY(f->fill());
    // Makes sure that the fallback is tested: a partner found by content would decide the row of B
    // instead.
    if (mode == MD5) QCOMPARE(cellText(f->dlg, 0, row, DlgFileViewPairBase::COL_ANOTHER), QString());
    QAction *act = actionNamed(f->dlg->popupMenu(), dcMode);
    QVERIFY(act);
    act->trigger();
    if (mode != MD5 && dcMode == "Pair Index") {
        // The feature views pair every file of the shorter side: clear the cell to test the fallback.
        if (QTableWidgetItem *it = cell(f->dlg, 0, row, DlgFileViewPairBase::COL_ANOTHER)) it->setText(QString());
    }
    // The signal is emitted directly, so the case needs neither a shown window nor a click at the
    // right place.
    emit f->dlg->table(0)->cellDoubleClicked(row, DlgFileViewPairBase::COL_NAME);
    QCOMPARE(f->dlg->viewIndex(0), row);
    QCOMPARE(f->dlg->viewIndex(1), viewB);
    QVERIFY(f->dlg->actionDlgImageViewer()->isChecked());
    QVERIFY(DlgImageViewer::getInstance()->isVisible());
    QCOMPARE(f->dlg->viewedNames().value(0), f->dir[0] + '/' + a[row]);
    QCOMPARE(f->dlg->viewedNames().value(1), f->dir[1] + '/' + b[viewB]);
    // The viewer is shared between cases, so it is hidden again before the next one opens it.
    f->dlg->hideDlgImageViewer();
    QVERIFY(!DlgImageViewer::getInstance()->isVisible());
}

// The rows have to exceed the table's height, or the scroll bars have no range and setValue() does
// nothing. That is why the view is shown and filled with 60 rows before scrolling.
void TestPairView::scrollCoupling() {
    QFETCH(int, mode);
    QStringList a;
    for (int i = 1; i <= 60; ++i) a << QStringLiteral("f%1.png").arg(i);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, a, a));
    f->dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->dlg));
    QVERIFY(f->fill());
    QScrollBar *va = f->dlg->table(0)->verticalScrollBar(), *vb = f->dlg->table(1)->verticalScrollBar();
    // The case scrolls up to 20. With a smaller maximum the values would be cut off and the
    // comparisons would mean something else.
    QVERIFY(va->maximum() > 20);
    va->setValue(10);
    QCOMPARE(vb->value(), 10);
    actionNamed(f->dlg->popupMenu(), "Pair Index")->trigger();
    va->setValue(20);
    // Only "Same Index" couples the tables. B stays at 10 while A moves to 20 and later to 5.
    QCOMPARE(vb->value(), 10);
    actionNamed(f->dlg->popupMenu(), "Free")->trigger();
    va->setValue(5);
    QCOMPARE(vb->value(), 10);
    actionNamed(f->dlg->popupMenu(), "Same Index")->trigger();
    // After switching back the coupling is tried from B to A, the direction not yet covered.
    vb->setValue(15);
    QCOMPARE(va->value(), 15);
}

// The viewer is shared by several windows, so a delete request from it may concern a picture that
// this view didn't put there. The view must act only while the viewer still shows its own pair.
void TestPairView::viewerDeleteOnlyOwnPair() {
    QFETCH(int, mode);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, {"a1.png", "a2.png"}, {"b1.png", "b2.png"}));
    QVERIFY(f->fill());
    DlgImageViewer *v = DlgImageViewer::getInstance();
    f->dlg->table(0)->setCurrentCell(1, DlgFileViewPairBase::COL_NAME);
    f->dlg->table(0)->actView->trigger(); // viewer unchecked: shows both current rows
    QVERIFY(f->dlg->actionDlgImageViewer()->isChecked());
    // The first View opens the viewer with the pair at rows 0, although the current cell of A is
    // in row 1. Only a View with the viewer already open takes over the row, as side B does next.
    QCOMPARE(f->dlg->viewedNames(), QStringList({f->dir[0] + "/a1.png", f->dir[1] + "/b1.png"}));
    f->dlg->table(1)->setCurrentCell(1, DlgFileViewPairBase::COL_NAME);
    f->dlg->table(1)->actView->trigger(); // only side B changes
    QCOMPARE(f->dlg->viewedNames(), QStringList({f->dir[0] + "/a1.png", f->dir[1] + "/b2.png"}));
    // Another window puts its own pair into the viewer: our delete mapping no longer applies.
    const QString other = f->root + "/elsewhere.png";
    // Changes the viewer behind the view's back, as another window would. The delete for side B
    // that follows must not be turned into a request.
    v->setImageAB(other, other);
    emit v->sigDeleteFile(1);
    QVERIFY(f->calls.isEmpty());
    // Our pair again: one delete, then nothing.
    f->dlg->table(1)->actView->trigger();
    // View on table B hands over that side alone, so A's picture is put back by hand to make the
    // viewer hold the complete pair again.
    v->setImageA(f->dir[0] + "/a1.png");
    emit v->sigDeleteFile(1);
    // The second delete comes after the refill caused by the first and must not send another
    // request, so the list below has one entry.
    emit v->sigDeleteFile(1);
    QCOMPARE(f->calls, QStringList{"deleteFile:B:b2.png"});
    f->dlg->hideDlgImageViewer();
}

// With the file details off the listing reads no member: the first hand-over to the viewer reads
// the member it shows in a worker (the call returns before), later ones reuse it.
void TestPairView::viewerReadsMemberInWorker() {
    QFETCH(int, mode);
    const QString root = freshRoot();
    // The first member is 40 by 30 pixels, unlike the other pictures, so the size shown at the end
    // proves that this member was read and rendered.
    QVERIFY(makeZip(root + "/a.zip", {{"1.png", pngBytes(1, 40, 30)}, {"2.png", pngBytes(2)}}));
    addImages(root + "/b", {"1.png"});
    FakeGroupFrame f(mode, root + "/a.zip", root + "/b");
    f.root = root;
    f.dlg->actionFileInfoDetail()->trigger();
    QVERIFY(!f.dlg->fileInfoDetail());
    QVERIFY(f.fill());
    DlgImageViewer *v = DlgImageViewer::getInstance();
    // Empties the shared viewer, which may still show pictures from an earlier case; otherwise the
    // check right after opening it could see an old path.
    v->setImageAB(QString(), QString());
    QSignalSpy rendered(v, &DlgImageViewer::sigRendered);
    f.dlg->actionDlgImageViewer()->trigger();
    // Checked without returning to the event loop: at this point the member can't have been
    // delivered yet, which shows that the call didn't wait for it.
    QVERIFY(v->shownPath(0).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(v->shownPath(0) == "1.png", WAIT_MS);
    QCOMPARE(f.dlg->viewedNames(), QStringList({"1.png", root + "/b/1.png"}));
    // The path is set before the picture is ready, so the rendering is waited for separately.
    QTRY_VERIFY_WITH_TIMEOUT(!v->isRendering() && !v->imageA().isNull(), WAIT_MS);
    QCOMPARE(v->findChild<QLineEdit *>("editInfoImageSizeA")->text(), QString("40 x 30"));
    // The member read stays: the next hand-over of it is immediate.
    v->setImageAB(QString(), QString());
    f.dlg->hideDlgImageViewer();
    f.dlg->actionDlgImageViewer()->trigger();
    // There is no waiting here. The check passes only if the hand-over happens inside trigger(),
    // that is, from the member kept from the first reading.
    QCOMPARE(v->shownPath(0), QString("1.png"));
    f.dlg->hideDlgImageViewer();
}

void TestPairView::thumbnailsOnlyInView() {
    QFETCH(int, mode);
    QStringList a;
    // By name the list starts f1.png, f10.png. The jump from 1 to 10 is a numbering gap, so a
    // marked row lies near the top, while row 79 stays far below the visible part.
    for (int i = 1; i <= 80; ++i) a << QStringLiteral("f%1.png").arg(i);
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, a, {"b1.png"}));
    f->dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->dlg));
    QVERIFY(f->fill());
    QVERIFY(!f->dlg->thumbLoaderRunning()); // nothing asked while thumbnails are off
    f->dlg->actionViewThumb()->trigger();
    // An absent item and an item without an icon both count as "no thumbnail yet", so the lambda
    // can be polled while the loader works.
    auto iconAt = [&](int side, int row) {
        const QTableWidgetItem *it = cell(f->dlg, side, row, DlgFileViewPairBase::COL_THUMB);
        return it && !it->icon().isNull();
    };
    // The fill scrolled table A to its first marked row; that row is in view.
    const int top = f->dlg->table(0)->rowAt(0);
    // rowAt() gives -1 when no row is at that height, and then there would be no row to look at in
    // the checks below.
    QVERIFY(top >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(iconAt(0, top) && iconAt(1, 0), WAIT_MS);
    QVERIFY(!iconAt(0, 79));
    // A smaller size keeps the icons; a larger one rebuilds them.
    ScriptedPrompter prompter;
    // One answer sets both width and height, so 16 gives 16 x 16.
    prompter.answerInt(16);
    actionNamed(f->dlg->popupMenu(), "Custom Size ...")->trigger();
    QCOMPARE(f->dlg->thumbSize(), QSize(16, 16));
    QVERIFY(iconAt(0, top));
    prompter.answerInt(5000); // above the allowed range
    actionNamed(f->dlg->popupMenu(), "Custom Size ...")->trigger();
    // 5000 is cut to the upper limit of 1024, not refused. The icons may have to be built anew for
    // the larger size, hence the wait that follows, which the smaller size didn't need.
    QCOMPARE(f->dlg->thumbSize(), QSize(1024, 1024));
    QTRY_VERIFY_WITH_TIMEOUT(iconAt(0, top), WAIT_MS);
}

void TestPairView::stopShowsNames() {
    std::unique_ptr<FakeGroupFrame> f(makePair(MD5, {"a1.png", "a2.png"}, {"b1.png"}));
    QSignalSpy spy(f->dlg, &DlgFileViewPairBase::sigFilled);
    const QList<void *> nodes{&f->tag[0], &f->tag[1]};
    auto *d = static_cast<DlgFileViewBin2 *>(f->dlg);
    // Calls setDirPair directly, because fill() would wait for the end and leave nothing to stop.
    d->setDirPair(nodes, f->dir[0], {"a1.png", "a2.png"}, {}, f->dir[1], {"b1.png"}, {});
    d->stopFill();
    // The stopped fill (or the finished one, when it won the race) shows the names.
    QVERIFY(spy.wait(WAIT_MS));
    QCOMPARE(cellText(d, 0, 1, DlgFileViewPairBase::COL_NAME), QStringLiteral("a2.png"));
    QVERIFY(!d->isFilling());
    // A newer fill replaces the older one: one sigFilled for the last pair only.
    spy.clear();
    d->setDirPair(nodes, f->dir[0], {"a1.png"}, {}, f->dir[1], {"b1.png"}, {});
    // The second call comes before the event loop has run, so the first fill can't have reported
    // yet. Two rows in A show that the result belongs to the second list.
    d->setDirPair(nodes, f->dir[0], {"a1.png", "a2.png"}, {}, f->dir[1], {"b1.png"}, {});
    QVERIFY(spy.wait(WAIT_MS));
    QCOMPARE(d->table(0)->rowCount(), 2);
    // Leaves time for a late signal of the replaced fill to arrive, which the count after it would
    // then reveal.
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
    // Clearing drops a fill in progress.
    spy.clear();
    d->setDirPair(nodes, f->dir[0], {"a1.png"}, {}, f->dir[1], {"b1.png"}, {});
    d->clearView();
    // Here the timeout is the expected outcome, so this line takes the full 500 ms when the case
    // passes.
    QVERIFY(!spy.wait(500));
    QVERIFY(!d->isEnabled());
}

void TestPairView::returnButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<int>("result");
    // The last column is the dialog result of a modal view: 1 for the three answers that carry on,
    // 0 for closing.
    QTest::newRow("level up") << "btnEdgeLvUp" << QByteArray("sig_returnLvUp()") << 1;
    QTest::newRow("level down") << "btnEdgeLvDown" << QByteArray("sig_returnLvDown()") << 1;
    QTest::newRow("ignore") << "btnIgnore" << QByteArray("sig_returnIgnore()") << 1;
    QTest::newRow("close") << "btnClose" << QByteArray("sig_returnClose()") << 0;
}

// Each return button says what it is, and a modal view ends with its result; a modeless one stays.
void TestPairView::returnButtons() {
    QFETCH(QString, button);
    QFETCH(QByteArray, signal);
    QFETCH(int, result);
    // The view is made modal with show() and not with exec(), so no nested loop has to be left and
    // the result can be read directly after the click.
    for (const bool modal : {true, false}) {
        DlgFileViewBin2 d;
        d.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
        // No button gives -1, so finding it unchanged afterwards proves that the modeless view
        // didn't end with a result.
        d.setResult(-1);
        d.show();
        // The spy needs the signal in the form the SIGNAL macro produces, which is the signature
        // with a "2" in front. isValid() then reports a misspelt signature.
        QSignalSpy spy(&d, QByteArray("2" + signal).constData());
        QVERIFY(spy.isValid());
        auto *b = d.findChild<QPushButton *>(button);
        QVERIFY(b);
        b->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(d.result(), modal ? result : -1);
        QCOMPARE(d.isVisible(), !modal);
    }
}

void TestPairView::olderViewFields_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("tableClass");
    QTest::addColumn<QString>("pathA");
    QTest::addColumn<QString>("pathB");
    QTest::addColumn<QStringList>("equal"); // per field pair (path, parent, name): "y" when painted as equal
    for (int m : {OLD_BIN, OLD_DIRFULL}) {
        const QString cls = m == OLD_BIN ? "DFVBTableWidget" : "DFVBTableWidget2";
        // The flags stand for path, parent name and own name. p/img and q/img differ in path and
        // parent and agree in the name, so the flags are n, n, y.
        QTest::addRow("%d same name", m) << m << cls << "p/img" << "q/img" << QStringList{"n", "n", "y"};
        QTest::addRow("%d same parent", m) << m << cls << "p/a" << "p/b" << QStringList{"n", "y", "n"};
        QTest::addRow("%d markup stays text", m) << m << cls << "p/a<b>&amp;" << "q/a<b>&amp;" << QStringList{"n", "n", "y"};
    }
}

void TestPairView::olderViewFields() {
    QFETCH(int, mode);
    QFETCH(QString, tableClass);
    QFETCH(QString, pathA);
    QFETCH(QString, pathB);
    QFETCH(QStringList, equal);
    const QString root = freshRoot();
    // The same first picture on both sides, a second one only in A.
    addImages(root + '/' + pathA, {"1.png", "2.png"});
    // Both sides start at seed 0, so the two files named 1.png are equal and 2.png exists only in
    // A.
    addImages(root + '/' + pathB, {"1.png"});
    FakeGroupFrame f(mode, root + '/' + pathA, root + '/' + pathB);
    f.root = root;
    QVERIFY(f.fill());
    DlgFileViewPairBase *d = f.dlg;
    // The older views lack the two-click button and the pane with teditDname2A; both pointers are
    // null, and code shared with the live views has to check them.
    QVERIFY(!d->deleteABButton());
    QVERIFY(d->form().deleteABButton->isHidden());
    QVERIFY(!d->form().teditDname2A);
    for (int s = 0; s < 2; ++s) {
        QCOMPARE(QString(d->fileTable(s)->metaObject()->className()), tableClass);
        QVERIFY(!d->table(s)); // no popup of its own
        const QString path = f.dir[s];
        // The four texts in field order: whole path, parent's name, own name, and the own name
        // again as the editable field.
        const QStringList want = {path, QFileInfo(QFileInfo(path).path()).fileName(), QFileInfo(path).fileName(),
                                  QFileInfo(path).fileName()};
        for (int k = 0; k < 4; ++k) {
            QLineEdit *field = d->nameField(s, k);
            QVERIFY(field);
            QCOMPARE(field->text(), want[k]);
            QCOMPARE(field->isReadOnly(), k != 3);
            // There are four fields but three flags. qMin lets the editable field 3 share the flag
            // of the read-only name, so both are painted alike.
            const QString base = equal[qMin(k, 2)] == "y" ? "#ffffff" : "#ffa0a0";
            QCOMPARE(field->palette().color(QPalette::Base).name(), base);
        }
    }
    // The MD5 comparison as in the live view.
    QCOMPARE(cellText(d, 0, 0, DlgFileViewPairBase::COL_SIMV), QStringLiteral("1"));
    QCOMPARE(cellText(d, 0, 1, DlgFileViewPairBase::COL_SIMV), QStringLiteral("--"));
    // The file popups do nothing: no request, no question, no viewer.
    ScriptedPrompter prompter;
    // An answer is prepared although none should be used: if a popup did ask, it would get a
    // reply, and the count below would show it.
    prompter.answerText("other.png");
    for (int s = 0; s < 2; ++s) {
        DFVBTableWidget *t = d->fileTable(s);
        t->setCurrentCell(0, DlgFileViewPairBase::COL_NAME);
        emit t->sigPopupView();
        emit t->sigPopupRename();
        emit t->sigPopupDelete();
        emit t->sigPopupRenumDetail();
    }
    QCOMPARE(f.calls, QStringList());
    QCOMPARE(prompter.count("getText"), 0);
    QCOMPARE(prompter.count("exec"), 0);
    QVERIFY(!d->actionDlgImageViewer()->isChecked());
    // The file move buttons still work.
    d->fileTable(0)->selectRow(1);
    d->form().moveFileRight->click();
    // Only row 1 is selected, so the request names 2.png alone.
    QCOMPARE(f.calls, QStringList{"moveFileList:AB:2.png"});
}

void TestPairView::olderViewArchives_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("zip");       // the archive is taken as one
    QTest::addColumn<QString>("viewed"); // what side A puts into the viewer ("~" the archive's path)
    QTest::newRow("bin") << int(OLD_BIN) << true << "2.png";
    QTest::newRow("dirfull") << int(OLD_DIRFULL) << false << "~";
}

void TestPairView::olderViewArchives() {
    // Fills both older views with the same two archives. The Bin view treats them as archives; the
    // folders-only view treats the path like any other, which shows in the move buttons, the
    // thumbnails and the viewer.
    QFETCH(int, mode);
    QFETCH(bool, zip);
    QFETCH(QString, viewed);
    const QString root = freshRoot();
    QDir().mkpath(root + "/p");
    QDir().mkpath(root + "/q");
    QVERIFY(makeZip(root + "/p/x.zip", {{"1.png", pngBytes(1)}, {"2.png", pngBytes(2)}}));
    QVERIFY(makeZip(root + "/q/y.zip", {{"1.png", pngBytes(1)}}));
    FakeGroupFrame f(mode, root + "/p/x.zip", root + "/q/y.zip");
    f.root = root;
    QVERIFY(f.fill());
    DlgFileViewPairBase *d = f.dlg;
    QCOMPARE(d->isZip(0), zip);
    // Two rows in both views: the fake frame hands over the member names, whatever the view makes
    // of the path.
    QCOMPARE(d->fileTable(0)->rowCount(), 2);
    QCOMPARE(d->form().moveFileRight->isEnabled(), !zip);
    // Thumbnails: members are asked for only where archives count as such.
    d->actionViewThumb()->trigger();
    QCOMPARE(d->thumbLoaderRunning(), zip);
    emit d->fileTable(0)->cellDoubleClicked(1, DlgFileViewPairBase::COL_NAME);
    // The archive view names the member of row 1, 2.png. The other one passes the archive's own
    // path instead of a member.
    QCOMPARE(d->viewedNames().value(0), viewed == "~" ? f.dir[0] : viewed);
    d->hideDlgImageViewer();
}

void TestPairView::longListInSlices_data() {
    addModes();
    QTest::newRow("md5") << int(MD5);
    QTest::newRow("avghash") << int(AVGHASH);
}

void TestPairView::longListInSlices() {
    QFETCH(int, mode);
    // More rows than one slice of the GUI-thread fill takes, a numbering gap far down and thumbnails on.
    QStringList a, b;
    // Number 250 becomes 999. Three digits with leading zeros make the order by name follow the
    // numbers, so the list runs n001 to n249, n251 to n300, n999. Row 249, counted from 0, then
    // holds n251 right after n249, and that is the gap checked further down.
    for (int i = 1; i <= 300; ++i) a << QStringLiteral("n%1.png").arg(i == 250 ? 999 : i, 3, 10, QLatin1Char('0'));
    for (int i = 1; i <= 290; ++i) b << QStringLiteral("m%1.png").arg(i, 3, 10, QLatin1Char('0'));
    std::unique_ptr<FakeGroupFrame> f(makePair(mode, a, b));
    a.sort(); // the group lists its files by name
    f->dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->dlg));
    // A second spy beside the one in fill(). It must count one signal, so a long fill done in
    // slices may not report after each slice.
    QSignalSpy filled(f->dlg, &DlgFileViewPairBase::sigFilled);
    QVERIFY(f->fill());
    QCOMPARE(filled.count(), 1);
    for (int s = 0; s < 2; ++s) {
        const QStringList &names = s == 0 ? a : b;
        DFVBTableWidget *t = f->dlg->fileTable(s);
        QCOMPARE(t->rowCount(), int(names.size()));
        const int last = names.size() - 1;
        // The last row is checked because a slice lost at the end would show there first.
        QCOMPARE(cellText(f->dlg, s, last, DlgFileViewPairBase::COL_NAME), names[last]);
        QVERIFY(!cellText(f->dlg, s, last, DlgFileViewPairBase::COL_SIZE).isEmpty());
        QVERIFY(!cellText(f->dlg, s, last, DlgFileViewPairBase::COL_DATE).isEmpty());
        QVERIFY(cell(f->dlg, s, last, DlgFileViewPairBase::COL_SIMV));
        // The columns are as wide as fitting them to their contents makes them.
        for (int c = DlgFileViewPairBase::COL_NAME; c < DlgFileViewPairBase::COL_COUNT; ++c) {
            // The width is taken first and the column then fitted to its contents; an equal width
            // means that the fill had already fitted it with all rows present.
            const int width = t->horizontalHeader()->sectionSize(c);
            t->resizeColumnToContents(c);
            QCOMPARE(t->horizontalHeader()->sectionSize(c), width);
        }
    }
    QCOMPARE(bgOf(f->dlg, 0, 249, DlgFileViewPairBase::COL_NAME), QStringLiteral("#32cd32"));
    // Thumbnails heighten their rows; the next fill gives every row one text line's height again.
    DFVBTableWidget *t = f->dlg->fileTable(0);
    const int textHeight = t->rowHeight(0);
    for (int r = 0; r < t->rowCount(); ++r) QCOMPARE(t->rowHeight(r), textHeight);
    f->dlg->actionViewThumb()->trigger();
    // The top row is looked up on each poll, since growing rows can shift what is visible.
    QTRY_VERIFY_WITH_TIMEOUT(t->rowHeight(t->rowAt(0)) > textHeight, WAIT_MS);
    const int tall = t->rowAt(0);
    f->dlg->actionViewThumb()->trigger();
    QVERIFY(f->fill());
    QCOMPARE(t->rowHeight(tall), t->rowHeight(t->rowCount() - 1));
    // The thumbnails are 32 pixels high by default, so a height below that shows that the row no
    // longer has room for one.
    QVERIFY(t->rowHeight(tall) < 32);
}

void TestPairView::textsHaveJapanese_data() {
    addModes();
    QTest::newRow("md5") << int(MD5);
    QTest::newRow("avghash") << int(AVGHASH);
    QTest::newRow("opencv") << int(OPENCV);
    QTest::newRow("old bin") << int(OLD_BIN);
    QTest::newRow("old dirfull") << int(OLD_DIRFULL);
}

void TestPairView::textsHaveJapanese() {
    QFETCH(int, mode);
    // Records what the view, its form, its tables and the renumbering dialog ask a translator for.
    class Recorder : public QTranslator {
    public:
        struct Asked {
            QByteArray context;
            QByteArray source;
            QByteArray comment;
        };
        QList<Asked> asked;
        mutable QMutex lock; // the fill worker asks too
        // A translator with nothing loaded counts as empty. This one says otherwise, so that it is
        // installed like a working one.
        bool isEmpty() const override { return false; }
        QString translate(const char *context, const char *source, const char *comment, int) const override {
            const QByteArray c(context);
            // Contexts of other classes, Qt's own among them, are passed over; the case vouches
            // only for the texts of these views, their tables and the renumbering dialog.
            if (c.startsWith("DlgFileView") || c.startsWith("DFV") || c == "DlgFileRenameDetailBase") {
                // Lookups may come from the GUI thread and from the fill worker at the same time,
                // so the list is changed only under the lock.
                QMutexLocker locker(&lock);
                const_cast<Recorder *>(this)->asked.append({c, QByteArray(source), QByteArray(comment)});
            }
            // A null text means "not found". The lookup goes on and ends with the source text, so
            // the view looks and behaves as usual while it is recorded.
            return QString();
        }
    };
    Recorder rec;
    // Installed before the view is created, so that texts set in its constructor are recorded as
    // well.
    QCoreApplication::installTranslator(&rec);
    {
        // A shorter side B with other content: count and byte labels, numbering marks, one-sided rows.
        std::unique_ptr<FakeGroupFrame> f(makePair(mode, {"cover.png", "a0.png", "a2.png", "a3.png"}, {"b1.png"}));
        // Only the Bin views take keys, and here two of the four are equal. The feature views
        // ignore md5A.
        if (mode == MD5 || mode == OLD_BIN || mode == OLD_DIRFULL)
            f->md5A = {QByteArray("x"), QByteArray("x"), QByteArray("y"), QByteArray("z")};
        QVERIFY(f->fill());
        ScriptedPrompter prompter;
        prompter.answerText("a/b"); // refused name
        // The three answers serve the rename question, the size question and the renumbering
        // dialog. They are there so that those paths run and ask for their texts; the outcome
        // doesn't matter here.
        prompter.answerInt(16);
        prompter.answerExec([](QDialog *) { return 0; });
        DFVBTableWidget *t = f->dlg->fileTable(0);
        t->setCurrentCell(0, DlgFileViewPairBase::COL_NAME);
        emit t->sigPopupRename();
        emit t->sigPopupRenumDetail();
        actionNamed(f->dlg->popupMenu(), "Custom Size ...")->trigger();
        f->dlg->clearView();
    }
    {
        // The renumbering dialog on its own.
        DlgFileRenameDetailBase dlg;
        QStringList names{"a1.png"}, newNames{"a1.png"};
        dlg.setRenameList(tmp.path(), &names, &newNames);
    }
    // Removed before the lookups below, so that the recorder no longer adds to the list being
    // walked. The views were destroyed at the end of their blocks, so no worker of theirs is still
    // asking.
    QCoreApplication::removeTranslator(&rec);
    // Guards against a pass with nothing checked, for instance if the contexts were renamed and
    // the filter let nothing through.
    QVERIFY(rec.asked.size() > 40);
    QTranslator ja;
    QVERIFY(ja.load(":/tavo_ja.qm"));
    QStringList missing;
    // Each recorded text is looked up in the translation file directly. An empty comment is passed
    // as null, meaning no comment. An empty result means that the file has no entry for it.
    for (const Recorder::Asked &a : std::as_const(rec.asked))
        if (ja.translate(a.context.constData(), a.source.constData(),
                         a.comment.isEmpty() ? nullptr : a.comment.constData())
                .isEmpty())
            missing << QString::fromUtf8(a.context + ": " + a.source);
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
}

void TestPairView::renumberDialogParameters_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("newNames");
    // Prefix, digits and start come from the first name: photo_0012 gives "photo_", 4 and 12. The
    // second file continues with 13 and keeps its own suffix.
    QTest::newRow("photo") << QStringList{"photo_0012.jpg", "b.png"} << "photo_" << 4 << 12
                           << QStringList{"photo_0012.jpg", "photo_0013.png"};
    QTest::newRow("digits only") << QStringList{"0012.jpg"} << "" << 4 << 12 << QStringList{"0012.jpg"};
    // A first name without a number gives the defaults: no prefix, three digits, start 1. A file
    // without a suffix still gets the dot, so x becomes "002.".
    QTest::newRow("cover") << QStringList{"cover.jpg", "x"} << "" << 3 << 1 << QStringList{"001.jpg", "002."};
    // The number is too large for an int, so digits and start go back to 3 and 1, while the prefix
    // "x" is kept.
    QTest::newRow("overflow") << QStringList{"x99999999999.jpg"} << "x" << 3 << 1 << QStringList{"x001.jpg"};
    QTest::newRow("empty") << QStringList() << "" << 3 << 1 << QStringList();
}

void TestPairView::renumberDialogParameters() {
    QFETCH(QStringList, names);
    QFETCH(QString, prefix);
    QFETCH(int, digits);
    QFETCH(int, start);
    QFETCH(QStringList, newNames);
    DlgFileRenameDetailBase d;
    // The dialog works on the caller's lists through pointers and may reorder them, so it gets a
    // copy of the fetched names.
    QStringList list = names, out;
    d.setRenameList(tmp.path(), &list, &out);
    QCOMPARE(d.prefix(), prefix);
    QCOMPARE(d.digits(), digits);
    QCOMPARE(d.start(), start);
    QCOMPARE(out, newNames);
    QCOMPARE(d.table->rowCount(), names.size());
    QVERIFY(d.sortPushButton->isHidden());
    QVERIFY(!d.sortGroupBox->isChecked());
    // Padding off: numbers are written plainly, in full.
    d.digitSpin->setValue(0);
    // With 0 digits the start is written without leading zeros: photo_0012.jpg becomes
    // photo_12.jpg.
    if (!names.isEmpty()) QCOMPARE(out.first(), prefix + QString::number(start) + '.' + QFileInfo(names.first()).suffix());
}

void TestPairView::renumberDialogSorts_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("expected");
    const QStringList names{"a10.jpg", "a9.jpg", "b.jpg", "a9x.png"};
    // By number, 9 comes before 10. a9.jpg and a9x.png tie, and b.jpg has no number and comes
    // last.
    QTest::newRow("num asc") << "Num" << true << QStringList{"a9.jpg", "a9x.png", "a10.jpg", "b.jpg"};
    // Descending reverses the numbered files, but b.jpg without a number stays last.
    QTest::newRow("num des") << "Num" << false << QStringList{"a10.jpg", "a9x.png", "a9.jpg", "b.jpg"};
    // By characters, "1" sorts before "9", so a10 leads, and the dot sorts before "x", so a9.jpg
    // comes before a9x.png.
    QTest::newRow("ascii asc") << "Ascii" << true << QStringList{"a10.jpg", "a9.jpg", "a9x.png", "b.jpg"};
    QTest::newRow("ascii des") << "Ascii" << false << QStringList{"b.jpg", "a9x.png", "a9.jpg", "a10.jpg"};
    QTest::newRow("size asc") << "Size" << true << QStringList{"b.jpg", "a9x.png", "a9.jpg", "a10.jpg"};
}

void TestPairView::renumberDialogSorts() {
    QFETCH(QString, type);
    QFETCH(bool, ascending);
    QFETCH(QStringList, expected);
    const QString root = freshRoot();
    // Sizes: a10 largest, b smallest.
    writeFile(root + "/a10.jpg", QByteArray(4000, 'x'));
    writeFile(root + "/a9.jpg", QByteArray(3000, 'x'));
    writeFile(root + "/a9x.png", QByteArray(2000, 'x'));
    writeFile(root + "/b.jpg", QByteArray(1000, 'x'));
    DlgFileRenameDetailBase d;
    QStringList list{"a10.jpg", "a9.jpg", "b.jpg", "a9x.png"}, out;
    d.setRenameList(root, &list, &out);
    // setChecked() doesn't emit clicked(), which stands for the user's click, so it is sent by
    // hand.
    d.sortGroupBox->setChecked(true);
    emit d.sortGroupBox->clicked(true);
    QVERIFY(!d.sortTypeNumRadio->isHidden());
    emit d.sortOrderButtonGroup->buttonPressed(ascending ? d.sortOrderAscRadio : d.sortOrderDesRadio);
    QAbstractButton *typeButton = type == "Num" ? d.sortTypeNumRadio : type == "Ascii" ? d.sortTypeAsciiRadio : d.sortTypeSizeRadio;
    emit d.sortTypeButtonGroup->buttonPressed(typeButton);
    QCOMPARE(list, expected);
    // Each new name keeps its own file's suffix, numbered down the new order.
    for (int i = 0; i < list.size(); ++i) {
        // Prefix "a", start 10 and two digits were taken from a10.jpg when the list was set. They
        // stay when the order changes: even with b.jpg first, its new name is a10.jpg.
        QCOMPARE(out[i], QStringLiteral("a%1.").arg(i + 10, 2, 10, QLatin1Char('0')) + QFileInfo(list[i]).suffix());
        QCOMPARE(d.table->item(i, 0)->text(), list[i]);
        QCOMPARE(d.table->item(i, 1)->text(), out[i]);
    }
}

void TestPairView::renumberDialogSizesAndCancel() {
    const QString root = freshRoot();
    writeFile(root + "/1.jpg", QByteArray(1000, 'x'));
    writeFile(root + "/2.jpg", QByteArray(2048, 'x'));
    writeFile(root + "/3.jpg", QByteArray());
    DlgFileRenameDetailBase d;
    QStringList list{"1.jpg", "2.jpg", "3.jpg"}, out;
    d.setRenameList(root, &list, &out);
    // Sizes are in units of 1024 bytes with a minimum of 1: 1000 bytes give 1, 2048 give 2, and
    // the empty file gives 1 too.
    QCOMPARE(d.table->item(0, 2)->text(), QStringLiteral("1"));
    QCOMPARE(d.table->item(1, 2)->text(), QStringLiteral("2"));
    QCOMPARE(d.table->item(2, 2)->text(), QStringLiteral("1"));
    // exec() blocks until the dialog ends, so the click is queued beforehand and is carried out
    // once the dialog's own event loop runs.
    QTimer::singleShot(0, &d, [&d] { d.dialogButtonBox->button(QDialogButtonBox::Cancel)->click(); });
    QCOMPARE(d.exec(), 0);
    QTimer::singleShot(0, &d, [&d] { d.dialogButtonBox->button(QDialogButtonBox::Ok)->click(); });
    QCOMPARE(d.exec(), 1);
}

// A click on a header reorders the shown rows; every later change of the numbering or the order
// still shows, in each row, the new name OK gives that row's file.
void TestPairView::renumberPreviewAfterHeaderClick() {
    const QString root = freshRoot();
    writeFile(root + "/img001.jpg", QByteArray(3000, 'x'));
    writeFile(root + "/img002.png", QByteArray(1000, 'x'));
    writeFile(root + "/img003.gif", QByteArray(2000, 'x'));
    DlgFileRenameDetailBase d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QStringList list{"img001.jpg", "img002.png", "img003.gif"}, out;
    d.setRenameList(root, &list, &out);
    // Rows and lists may be in different orders, so a row is tied to its list entry by the old
    // name it shows. Returns the rows whose new name disagrees, so a failing comparison prints
    // them.
    auto rowsMatchLists = [&] {
        QStringList bad;
        for (int r = 0; r < d.table->rowCount(); ++r) {
            const int i = list.indexOf(d.table->item(r, 0)->text());
            if (i < 0 || d.table->item(r, 1)->text() != out.value(i)) bad << d.table->item(r, 0)->text();
        }
        return bad;
    };
    // The "From" header clicked twice: descending, the rows upside down, the lists unchanged.
    QHeaderView *h = d.table->horizontalHeader();
    for (int k = 0; k < 2; ++k)
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(d.table->item(0, 0)->text(), QString("img003.gif"));
    QCOMPARE(list, QStringList({"img001.jpg", "img002.png", "img003.gif"}));
    QCOMPARE(rowsMatchLists(), QStringList());
    d.startSpin->setValue(10);
    // The numbers follow the list, not the shown rows: img001.jpg gets 10 although its row is now
    // at the bottom.
    QCOMPARE(out, QStringList({"img010.jpg", "img011.png", "img012.gif"}));
    QCOMPARE(rowsMatchLists(), QStringList());
    d.prefixLineEdit->setText("p");
    emit d.prefixLineEdit->editingFinished();
    QCOMPARE(rowsMatchLists(), QStringList());
    // A sort by size (ascending) re-orders the lists; the rows still agree with them.
    emit d.sortTypeButtonGroup->buttonPressed(d.sortTypeSizeRadio);
    // By size the order is 1000, 2000 and 3000 bytes, that is img002, img003, img001. Prefix "p"
    // and start 10 stay in force, which gives p010, p011 and p012.
    QCOMPARE(list, QStringList({"img002.png", "img003.gif", "img001.jpg"}));
    QCOMPARE(out, QStringList({"p010.png", "p011.gif", "p012.jpg"}));
    QCOMPARE(rowsMatchLists(), QStringList());
    for (int r = 0; r < d.table->rowCount(); ++r) {
        const int i = list.indexOf(d.table->item(r, 0)->text());
        // The size cell has to move with its file as well: 1000, 2000 and 3000 bytes show as 1, 1
        // and 2.
        QCOMPARE(d.table->item(r, 2)->text(), QString::number(qMax<qint64>(1, QFileInfo(root + "/" + list[i]).size() / 1024)));
    }
}

void TestPairView::screenshots() {
    // Bin: numbering marks and MD5 colours.
    const QString root = freshRoot();
    writeFile(root + "/p/a/img001.png", pngBytes(1));
    writeFile(root + "/p/a/img002.png", pngBytes(2));
    // The same picture as img002.png, while side B has it only once. The counts 2 and 1 differ,
    // which gives row 2 of A its colour; img3.png with seed 7 exists only in B and gets the other
    // one.
    writeFile(root + "/p/a/img004.png", pngBytes(2));
    writeFile(root + "/q/b/cover.png", pngBytes(1));
    writeFile(root + "/q/b/img2.png", pngBytes(2));
    writeFile(root + "/q/b/img3.png", pngBytes(7));
    FakeGroupFrame bin(MD5, root + "/p/a", root + "/q/b");
    bin.dlg->resize(700, 460);
    bin.dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(bin.dlg));
    QVERIFY(bin.fill());
    QCOMPARE(bgOf(bin.dlg, 0, 2, DlgFileViewPairBase::COL_SIMV), QStringLiteral("#8a2be2"));
    QCOMPARE(bgOf(bin.dlg, 1, 2, DlgFileViewPairBase::COL_SIMV), QStringLiteral("#c71585"));
    QVERIFY(bin.dlg->form().lblFileListA->text().startsWith("FileListA : 3 file(s)"));
    bin.dlg->layout()->activate(); // the labels grew: lay out before the picture
    QVERIFY(testutil::saveScreenshot(bin.dlg, "pairview_bin"));
    // AvgHash with thumbnails.
    std::unique_ptr<FakeGroupFrame> f(makePair(AVGHASH, {"a1.png", "a2.png", "a3.png"}, {"b1.png", "b2.png"}));
    f->dlg->resize(700, 460);
    f->dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->dlg));
    QVERIFY(f->fill());
    f->dlg->actionViewThumb()->trigger();
    // The thumbnails arrive one by one after the fill, so the last row of each side is waited for
    // before the picture is taken. The item is checked before its icon, because it may not exist
    // yet.
    QTRY_VERIFY_WITH_TIMEOUT(cell(f->dlg, 0, 2, 0) && !cell(f->dlg, 0, 2, 0)->icon().isNull(), WAIT_MS);
    QTRY_VERIFY_WITH_TIMEOUT(cell(f->dlg, 1, 1, 0) && !cell(f->dlg, 1, 1, 0)->icon().isNull(), WAIT_MS);
    QVERIFY(testutil::saveScreenshot(f->dlg, "pairview_avghash_thumbs"));
}

// Creates the application object that widgets need and then runs the case class. The include below
// it is needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPairView)
#include "tst_pairview.moc"
