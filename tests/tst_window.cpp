// The main window in process: mode list and switching, File menu flows with a
// scripted prompter, menus and toolbars, menu refresh, the progress line and job
// lock, the life cycle from settings to close, translations and screenshots.
#include "AppSettings.h"
#include "AuxDust.h"
#include "AuxSys.h"
#include "DataAvgHashFile.h"
#include "DlgGroupSelect.h"
#include "DataFileGate.h"
#include "ThreadDataTr.h"
#include "BatchPrompter.h"
#include "BatchRunner.h"
#include "CmdBase.h"
#include "CmdFrameRegistry.h"
#include "CmdMng.h"
#include "DialogHooks.h"
#include "FakeFrame.h"
#include "FrmFactory.h"
#include "Logger.h"
#include "MWTavoBase.h"
#include "ModeInfo.h"
#include "ProgressLine.h"
#include "Screenshot.h"
#include "ScriptedPrompter.h"
#include "Screenshot.h"
#include "TestGraph.h"
#include "TestUtil.h"
#include "PairTableModel.h"
#include "ResultFrameBase.h"
#include "Node.h"
#include "Translations.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPointer>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTranslator>
#include <QUrl>
#include <QtTest>

#include <memory>

#include <cstdio>
#include <unistd.h>

namespace {

// Mode ids that registerFakes() gives a slot-taking fake. Id 16, the categorizer, is not in the
// list because its maker ignores the slot and builds the fake with other arguments. A further mode
// that needs a fake frame has to be added here, or the window gets no frame for it.
const QList<int> kFrameModes = {1, 13, 17, 19, 20, 21};
constexpr Side kTarget = Side::Target;

// Remembers the name each save dialog proposed.
class RecordingPrompter : public ScriptedPrompter {
public:
    // One entry per save dialog, in call order; last() is the newest proposal.
    QStringList proposed;
    // The dir argument carries the proposed path, file name included, so it is noted before the
    // base class gives the scripted answer. The answer itself is not changed, so this class can
    // stand in wherever a ScriptedPrompter does.
    QString getSaveFileName(QWidget *p, const QString &caption, const QString &dir, const QString &filter,
                            QFileDialog::Options options) override {
        proposed << dir;
        return ScriptedPrompter::getSaveFileName(p, caption, dir, filter, options);
    }
};

// Catches what goes to the error stream while it lives.
class StderrCapture {
public:
    // Redirects descriptor 2 itself, so output written by C code and by Qt's message handler is
    // caught alike. The first flush sends text buffered earlier to the old destination. dup()
    // keeps that destination for text(), and closing the FILE afterwards ends only its own
    // descriptor while 2 goes on pointing at the file.
    explicit StderrCapture(const QString &path) : file(path) {
        std::fflush(stderr);
        saved = dup(2);
        FILE *f = std::fopen(qPrintable(path), "w");
        dup2(fileno(f), 2);
        std::fclose(f);
    }
    // Ends the capture and returns what was caught, so it is meant to be called once, after the
    // code under test has run. The flush has to come before dup2(), or text still in the buffer
    // would go to the restored stream and be missing from the file.
    QString text() {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        // Tells the destructor that the stream has been put back already.
        saved = -1;
        return QString::fromLocal8Bit(testutil::readFile(file));
    }
    // A failing QVERIFY or QCOMPARE returns from the test at once, possibly before text() was
    // called. The destructor then gives the error stream back, so the tests that follow do not
    // write into the capture file.
    ~StderrCapture() {
        if (saved >= 0) text();
    }

private:
    QString file;
    // Copy of the old error descriptor while capturing; -1 when none is held.
    int saved = -1;
};

// An undoable command that does nothing but count its undos in an int of the test. Tests push one
// to make CmdMng::canUndo() true and later look whether the stack was kept, emptied or run.
class CountingCmd : public CmdBase {
public:
    explicit CountingCmd(int *undos) : undos(undos) {}
    bool redo() override { return true; }
    bool undo() override {
        ++*undos;
        return true;
    }
    // Borrowed from the test and written by undo() alone, so nothing may undo the command after
    // the test function has returned.
    int *undos;
};

// Holds a mode conversion at the first target node it makes, until the test opens it.
struct ConvertGate : TestHold<ConvertGate> {
    // Runs in place of the conversion's node maker. pass() comes first, so while the gate is
    // closed no target node exists yet; afterwards the default maker does the real work and the
    // converted graph comes out as it would without the gate.
    static Node *maker(Data *source, Data *target, Node *node) {
        pass();
        return ThreadDataTr::defaultNodeForTarget(source, target, node);
    }
    // The state of the gate is static and shared by its users, so it is reset before the maker is
    // installed; a conversion must not meet flags left by an earlier gate.
    ConvertGate() {
        reset();
        ThreadDataTr::setNodeMaker(&maker);
    }
    // Opening comes first: if a test returns early, the conversion thread may still be held in
    // pass() and would never end. After that the default node maker is put back for the
    // conversions of later tests.
    ~ConvertGate() {
        open = true;
        ThreadDataTr::setNodeMaker(nullptr);
    }
};

// Flattens a menu into strings for comparing: a separator becomes "--", a submenu its title in
// brackets, such as "[Save As ...]", and any other entry its text. Hidden entries are listed too,
// which is why fileMenuWithoutDebug() expects empty strings for the unused recent-file entries.
QStringList actionTexts(QMenu *menu) {
    QStringList l;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            l << QStringLiteral("--");
        else if (a->menu())
            l << QStringLiteral("[") + a->text() + QStringLiteral("]");
        else
            l << a->text();
    }
    return l;
}

} // namespace

// Each test starts from the fresh settings init() makes, changes those it needs, builds a window
// on fake or built-in frames and calls the window's slots directly. Settings that shape the mode
// list or the toolbars must be set before the window is built. The files under tmp are shared by
// the whole run and are not reset between tests.
class TstWindow : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run, so a file made by one test is still there in the next. Tests
    // therefore use names of their own, or remove and rewrite a file before they rely on it.
    QTemporaryDir tmp;
    // Held by pointer because it needs a path inside tmp and is made in initTestCase(). Declared
    // after tmp, it is also destroyed before the folder it lies in.
    std::unique_ptr<testutil::ScratchDesktop> desktop;
    // The marked dust folder that freshSettings() stores as DUST_PATH. Tests that fill or empty a
    // dust folder of their own set another path.
    QString dust;
    // Where closing the window writes the settings. freshSettings() deletes the file, so finding
    // it later shows that this test's window saved.
    QString ini;
    QList<FakeFrame *> made;
    // Mode ids for which registerFakes() registers no maker. Fill it before makeWindow(); init()
    // empties it for the next test.
    QSet<int> withoutFrame;

    // Asks for the instance on each call rather than keeping a pointer, because freshSettings()
    // and cleanup() release the store in between.
    AppSettings *st() { return AppSettings::instance(); }

    // A fresh store with the defaults; nothing is read from or written to the user's files.
    void freshSettings() {
        // The old store and the "settings applied" flag go first. While that flag is down the
        // window's updateMenu() changes nothing, as nothingBeforeSettingsApplied() shows, so each
        // window has to apply its settings anew.
        AppSettings::release();
        MWTavoBase::resetSettingLoaded();
        // The defaults come before the single values below, since setting them later would
        // overwrite the test's paths.
        st()->setDefaults();
        st()->setString(DUST_PATH, dust);
        st()->setString(CACHE_MEM_PATH, tmp.filePath(QStringLiteral("cache")));
        st()->setBool(B_UNION_DUST, true);
        // Off by default, so closing a window leaves the dust alone unless a test turns this on;
        // the same goes for loading a recent file at the start.
        st()->setBool(CLEAR_DUST_AT_END, false);
        st()->setBool(INIT_AUTO_LOAD, false);
        st()->setStringList(RECENT_FILE_LIST, {});
        // Sends the settings file of a closing window into tmp. Removing the file right after lets
        // a test read its existence as proof of a save.
        AppSettings::setRememberedPath(ini);
        QFile::remove(ini);
    }

    // Replaces whatever makers are registered by ones that build fakes. Ids in withoutFrame are
    // passed over, which leaves the window with a null frame for that mode. The factory is cleared
    // first, so a maker from an earlier call or a built-in frame cannot remain.
    void registerFakes() {
        FrmFactory::clear();
        made.clear();
        for (int id : kFrameModes) {
            if (withoutFrame.contains(id)) continue;
            // frameId is the frame's position in the mode list, not the mode id: modeList() checks
            // that the fake at index i was given i. The slot is the number behind the dot of the
            // mode entry, or -1.
            FrmFactory::registerMaker(id, [this](int frameId, int slot) {
                auto *f = new FakeFrame(frameId, slot);
                made << f;
                return f;
            });
        }
        if (!withoutFrame.contains(16))
            FrmFactory::registerMaker(16, [this](int frameId, int) {
                // The slot argument is ignored and -1 passed on, as the categorizer is no slot
                // mode.
                auto *f = new FakeFrame(frameId, -1, false);
                made << f;
                return f;
            });
    }

    // Registers the fakes and builds the window, whose constructor asks the factory for the
    // frames. Settings and withoutFrame must be final by then. Tests on the built-in frames do not
    // use this but register those frames and make the window themselves.
    std::unique_ptr<MWTavoBase> makeWindow() {
        registerFakes();
        return std::make_unique<MWTavoBase>();
    }

    // Valid only for windows from makeWindow(), because the cast is not checked. The result is
    // null for an index out of range and for a mode without a frame.
    FakeFrame *fake(MWTavoBase *w, int index) { return static_cast<FakeFrame *>(w->lFrms.value(index)); }

    // Makes or overwrites a one-byte file in tmp and returns its full path. The content is no real
    // data, which is enough for the fakes.
    QString touch(const QString &name) {
        const QString p = tmp.filePath(name);
        testutil::writeFile(p, "x");
        return p;
    }

private slots:
    void initTestCase() {
        QVERIFY(tmp.isValid());
        // Emptying the dust fills a trash: one of the test's own, on the volume of its files.
        desktop = std::make_unique<testutil::ScratchDesktop>(tmp.filePath(QStringLiteral("desk")));
        // Made through makeDustDir(), which leaves the marker isMarkedDustDir() looks for. Without
        // the marker the window would not empty the folder, as unmarkedDustIsKept() shows.
        dust = tmp.filePath(QStringLiteral("dust"));
        QVERIFY(makeDustDir(dust));
        ini = tmp.filePath(QStringLiteral("tavo.ini"));
    }

    // Runs before each test and each data row, so a row cannot see the settings of the row before
    // it.
    void init() {
        withoutFrame.clear();
        freshSettings();
    }

    // Runs after a failed test as well. The makers in the factory hold this object and the
    // prompter may be a local of the test, so neither may stay installed. The settings are
    // released last, after the log and the commands are gone.
    void cleanup() {
        Prompter::setInstance(nullptr);
        FrmFactory::clear();
        Logger::close();
        releaseCmdAll();
        AppSettings::release();
    }

    // ------------------------------------------------------------ mode list

    void modeList_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("redir");
        QTest::addColumn<QList<int>>("ints"); // setting id, value, ... set before the window is built
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QStringList>("suffixes");
        QTest::addColumn<QString>("stderrText");
        // An entry is a mode name with an optional slot after a dot; "--" makes a separator and
        // adds no mode. These seven entries therefore give six modes, with indexes 0 to 5 used
        // throughout the tests: Bin file, AvgHash file, OpenCV file, Bin group, AvgHash group,
        // OpenCV group.
        const QStringList defaults = {"BIN_FILE",  "AVGHASH_FILE.16",  "OPENCV_FILE.2",  "--",
                                      "BIN_GROUP", "AVGHASH_GROUP.17", "OPENCV_GROUP.12"};
        // One suffix per mode in the same order. modeBySuffix() relies on them to find the mode of
        // a data file.
        const QStringList defSuffixes = {".bf.tavo", ".ah_f.tavo", ".fst_f.tavo",
                                         ".bg.tavo", ".ah_g.tavo", ".fst_g.tavo"};
        QTest::newRow("defaults") << defaults << false << QList<int>{} << QList<int>{1, 20, 13, 17, 21, 19}
                                  << defSuffixes << QString();
        // With FRM_RE_DIRE on, mode 16 is added behind the listed ones although the list does not
        // name it, so the other indexes stay as they are.
        QTest::newRow("categorizer last")
            << defaults << true << QList<int>{} << QList<int>{1, 20, 13, 17, 21, 19, 16}
            << (defSuffixes + QStringList{".ctg"}) << QString();
        // AvgHash needs a slot. Without one the entry is dropped with a message that shows the
        // slot as -1, and the Bin group moves up to index 1. The message is compared letter by
        // letter, so its spelling here has to match the program's.
        QTest::newRow("avghash without slot")
            << QStringList{"BIN_FILE", "AVGHASH_FILE", "BIN_GROUP"} << false << QList<int>{}
            << QList<int>{1, 17} << QStringList{".bf.tavo", ".bg.tavo"}
            << QStringLiteral("ivalid suffux=-1\n modeName=AVGHASH_FILE\n");
        // Slots outside the range are dropped as well, but without a message: the expected error
        // text is empty.
        QTest::newRow("opencv slot 40 and -1")
            << QStringList{"OPENCV_FILE.40", "OPENCV_FILE.-1", "BIN_FILE"} << false << QList<int>{}
            << QList<int>{1} << QStringList{".bf.tavo"} << QString();
        // A slot that is no number counts as 0, so the entry is kept and takes the suffix stored
        // for slot 0.
        QTest::newRow("slot x is 0") << QStringList{"OPENCV_FILE.x"} << false << QList<int>{}
                                     << QList<int>{13} << QStringList{".egn_f.tavo"} << QString();
        // A slot behind a Bin mode is ignored; even 39 changes neither the id nor the suffix.
        QTest::newRow("bin with slot")
            << QStringList{"BIN_FILE.3", "BIN_GROUP.39"} << false << QList<int>{} << QList<int>{1, 17}
            << QStringList{".bf.tavo", ".bg.tavo"} << QString();
        // The settings of a slot lie two ids apart, so + 4 is the model of slot 2. A model of -1
        // drops the mode, and the Bin group takes index 1 instead of leaving a gap.
        QTest::newRow("detector -1 shifts")
            << QStringList{"BIN_FILE", "OPENCV_FILE.2", "BIN_GROUP"} << false
            << QList<int>{ACT_MODE_OPENCV0_DETECTOR + 4, -1} << QList<int>{1, 17}
            << QStringList{".bf.tavo", ".bg.tavo"} << QString();
        // Names that are not known are left out without a message, and the separator between them
        // adds nothing to the lists.
        QTest::newRow("unknown names")
            << QStringList{"NON", "FOO", "--", "BIN_GROUP"} << false << QList<int>{} << QList<int>{17}
            << QStringList{".bg.tavo"} << QString();
        QTest::newRow("model that builds no extractor")
            << QStringList{"OPENCV_FILE.4", "BIN_FILE"} << false << QList<int>{} << QList<int>{1}
            << QStringList{".bf.tavo"} << QString();
        // + 40 is the model of slot 20. With no caption and suffix stored for the slot, the suffix
        // is made from its number: ".ocv20.tavo".
        QTest::newRow("no caption or suffix in etc")
            << QStringList{"OPENCV_GROUP.20"} << false << QList<int>{ACT_MODE_OPENCV0_DETECTOR + 40, 2}
            << QList<int>{19} << QStringList{".ocv20.tavo"} << QString();
    }
    // A slot mode without a caption of its own is named by its mode and slot number.
    void modeDefaultCaptions_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("model"); // the default models: 9 AvgHash, 2 FAST
        QTest::newRow("avghash file") << "AVGHASH_FILE.3" << "File-AvgHash Mode 3" << 9;
        QTest::newRow("avghash group") << "AVGHASH_GROUP.3" << "Dir-AvgHash Mode (Group) 3" << 9;
        QTest::newRow("opencv file") << "OPENCV_FILE.3" << "File-OpenCV Mode 3" << 2;
        QTest::newRow("opencv plain") << "OPENCV_DIR_PLAIN.3" << "Dir-OpenCV Mode (Plain) 3" << 2;
        QTest::newRow("opencv full") << "OPENCV_DIR_FULL.3" << "Dir-OpenCV Mode (Full) 3" << 2;
        QTest::newRow("opencv group") << "OPENCV_GROUP.3" << "Dir-OpenCV Mode (Group) 3" << 2;
    }
    // Slot 3 gets a model at offset 2 * 3 = 6, since a mode without a usable model would be
    // dropped, and an empty text list at the same offset, so that the window has to make up the
    // caption from the mode and the slot number.
    void modeDefaultCaptions() {
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        QFETCH(int, model);
        st()->setStringList(FRM_MODE_LIST, {entry});
        st()->setBool(FRM_RE_DIRE, false);
        st()->setInt(ACT_MODE_OPENCV0_DETECTOR + 2 * 3, model);
        st()->setStringList(ACT_MODE_OPENCV0_ETC + 2 * 3, {});
        auto w = makeWindow();
        QCOMPARE(w->lModeCaptions, QStringList{caption});
    }

    // A slot caption and status tip equal to the stored defaults (Japanese texts from the start) are
    // shown through the translations: English ones that name the comparison, the Japanese ones as
    // stored; a caption the user changed is shown as written, in either language.
    void slotCaptionsFollowTheLanguage() {
        st()->setStringList(FRM_MODE_LIST, {"AVGHASH_FILE.16", "OPENCV_FILE.2", "OPENCV_GROUP.12"});
        st()->setBool(FRM_RE_DIRE, false);
        // The text list of slot 2, at offset 2 * 2. Its parts are caption, status tip and suffix,
        // in the order the list for slot 12 below is written.
        const QStringList fast = st()->getStringList(ACT_MODE_OPENCV0_ETC + 2 * 2);
        QCOMPARE(fast.value(0), QString::fromUtf8("ファイル - FAST"));
        // Slot 12 gets texts that differ from the stored defaults, so they must be shown untouched
        // in both languages.
        st()->setStringList(ACT_MODE_OPENCV0_ETC + 2 * 12, {"My folders", "mine", ".m.tavo"});
        {
            // No translator is installed here, so the English texts are the ones in the program's
            // source.
            auto w = makeWindow();
            QCOMPARE(w->lModeCaptions, (QStringList{"File - AvgHash (average hash)", "File - FAST keypoints",
                                                    "My folders"}));
            QCOMPARE(w->lModeActions.at(1)->text(), QStringLiteral("File - FAST keypoints"));
            QVERIFY(w->lModeActions.at(1)->statusTip().contains(QStringLiteral("FAST")));
            for (QAction *a : std::as_const(w->lModeActions))
                QVERIFY2(!a->statusTip().contains(QString::fromUtf8("モード")), qPrintable(a->statusTip()));
            QCOMPARE(w->lModeActions.at(2)->statusTip(), QStringLiteral("mine"));
        }
        std::unique_ptr<MWTavoBase> w;
        {
            // Installed only while the window is built, because captions and tips are fetched at
            // that time. The checks below run after the translator has gone.
            const testutil::JapaneseTranslation ja;
            QVERIFY(ja.loaded);
            w = makeWindow();
        }
        QCOMPARE(w->lModeCaptions, (QStringList{QString::fromUtf8("ファイル - AvgHash"), fast.value(0),
                                                "My folders"}));
        QCOMPARE(w->lModeActions.at(1)->statusTip(), QString::fromUtf8("(モード説明)"));
    }

    // Sets the row's list and settings, builds the window and compares the parallel lists it
    // keeps: ids, suffixes, frames and actions have one entry per mode, and captions one less when
    // the categorizer is there. An index means the same mode in each of them.
    void modeList() {
        QFETCH(QStringList, list);
        QFETCH(bool, redir);
        QFETCH(QList<int>, ints);
        QFETCH(QList<int>, ids);
        QFETCH(QStringList, suffixes);
        QFETCH(QString, stderrText);
        st()->setStringList(FRM_MODE_LIST, list);
        st()->setBool(FRM_RE_DIRE, redir);
        // ints holds pairs of setting id and value, so the loop takes two at a time.
        for (int i = 0; i + 1 < ints.size(); i += 2)
            st()->setInt(ints.at(i), ints.at(i + 1));
        // The capture covers just the building of the window. text() below ends it, so that later
        // output goes to the real stream again.
        StderrCapture err(tmp.filePath(QStringLiteral("stderr.txt")));
        auto w = makeWindow();
        QCOMPARE(err.text(), stderrText);
        QCOMPARE(w->lModeIds, ids);
        QCOMPARE(w->lModeSuffixes, suffixes);
        QCOMPARE(w->lFrms.size(), ids.size());
        QCOMPARE(w->lModeActions.size(), ids.size());
        // The categorizer has no caption.
        QCOMPARE(w->lModeCaptions.size(), ids.size() - (redir ? 1 : 0));
        // Each fake was handed its index in the list. All the modes expected here have a maker, so
        // none of the frames is null.
        for (int i = 0; i < w->lFrms.size(); ++i)
            QCOMPARE(fake(w.get(), i)->frameId, i);
        if (redir) QCOMPARE(w->frmCategory, w->lFrms.last());
        // The mode menu lists every mode entry in order, the categorizer's included.
        QList<QAction *> inMenu;
        // Separators are left out, as they stand for no mode and would shift the comparison.
        for (QAction *a : w->menuMode->actions())
            if (!a->isSeparator()) inMenu << a;
        QCOMPARE(inMenu, w->lModeActions);
    }

    // With -frmredir the categorizer is offered where the other modes are: Search > Mode and the
    // toolbar's drop-down; choosing it there switches to it, and one entry stays checked.
    void categorizerOfferedWithModes() {
        st()->setBool(FRM_RE_DIRE, true);
        // A toolbar that names "MODE" is what makes the window build menuTBMatchMode; without it
        // the pointer stays null, as switchCallOrder() checks.
        st()->setStringList(TOOLBAR_USER0_ID, {"MODE"});
        auto w = makeWindow();
        QVERIFY(w->menuTBMatchMode);
        QVERIFY(w->menuMode->actions().contains(w->actReFolder));
        QVERIFY(w->menuTBMatchMode->actions().contains(w->actReFolder));
        QCOMPARE(w->lModeActions.last(), w->actReFolder);
        // Counts the checked entries of the mode menu. One is right after each switch: none would
        // mean the check was lost, two that the categorizer is not in the same exclusive group as
        // the others.
        auto checked = [&] {
            int n = 0;
            for (QAction *a : w->menuMode->actions())
                n += a->isChecked();
            return n;
        };
        w->actReFolder->trigger();
        QCOMPARE(w->iMode, int(w->lModeActions.size()) - 1);
        QCOMPARE(w->centralWidget(), w->lFrms.last());
        QCOMPARE(checked(), 1);
        // The title is compared with the action's text because lModeCaptions has no entry for the
        // categorizer.
        QCOMPARE(w->menuTBMatchMode->title(), w->actReFolder->text());
        w->lModeActions.first()->trigger();
        QCOMPARE(w->iMode, 0);
        QVERIFY(!w->actReFolder->isChecked());
        QCOMPARE(checked(), 1);
    }

    // Checks that the number behind the dot reaches the frame: AVGHASH_FILE.16 at index 1,
    // OPENCV_GROUP.12 at index 5, and -1 for the Bin file mode, which has no slot.
    void slotsReachFrames() {
        auto w = makeWindow();
        QCOMPARE(fake(w.get(), 1)->slot, 16);
        QCOMPARE(fake(w.get(), 0)->slot, -1);
        QCOMPARE(fake(w.get(), 5)->slot, 12);
    }

    // A mode whose frame does not exist keeps its index but can never become current.
    void modeWithoutFrame() {
        // Mode 13 sits at index 2, and the stored mode points right at it. Unlike an entry dropped
        // from the list, a mode without a frame leaves the other indexes unchanged, with a null
        // frame and a disabled action.
        withoutFrame = {13};
        st()->setInt(I_MODE, 2);
        auto w = makeWindow();
        QCOMPARE(w->lModeIds, (QList<int>{1, 20, 13, 17, 21, 19}));
        QVERIFY(w->lFrms.at(2) == nullptr);
        QVERIFY(!w->lModeActions.at(2)->isEnabled());
        // The start falls back to index 0 and stores that, so the next start does not try the
        // unusable mode again.
        QCOMPARE(w->iMode, 0);
        QCOMPARE(st()->getInt(I_MODE), 0);
        w->changeMode(2);
        QCOMPARE(w->iMode, 0);
        QVERIFY(w->lModeActions.at(0)->isChecked());
        // Index 3 still means the Bin group: the gap at 2 was not closed.
        w->changeMode(3);
        QCOMPARE(w->iMode, 3);
        QCOMPARE(w->centralWidget(), w->lFrms.at(3));
    }

    // The frames built into the program work with the window as it is.
    void builtInFrames() {
        // Uses the real frames in place of the fakes. Whether a mode has a frame is read from the
        // window, so the test asks only for at least one frame and for actions that are enabled
        // exactly where a frame exists.
        FrmFactory::clear();
        registerBuiltInFrames();
        st()->setBool(FRM_RE_DIRE, true);
        auto w = std::make_unique<MWTavoBase>();
        w->show();
        // Six modes of the default list and the categorizer.
        QCOMPARE(w->lFrms.size(), 7);
        int withFrame = 0;
        for (int i = 0; i < w->lFrms.size(); ++i) {
            withFrame += w->lFrms.at(i) != nullptr;
            QCOMPARE(w->lModeActions.at(i)->isEnabled(), w->lFrms.at(i) != nullptr);
        }
        QVERIFY(withFrame >= 1);
        QVERIFY(w->currentFrame());
        QCOMPARE(w->centralWidget(), w->currentFrame());
        // Goes through the indexes one by one, those without a frame included; changeMode() has to
        // leave a valid current frame whatever it refuses.
        for (int i = 0; i < w->lFrms.size(); ++i)
            w->changeMode(i);
        QVERIFY(w->currentFrame());
        QVERIFY(w->close());
        QVERIFY(w->lFrms.isEmpty());
    }

    void noFrameAtAll() {
        // Takes the frame from each mode, the categorizer's too. The window must still have a
        // central widget, and the File slots must return before they ask anything, since there is
        // no frame to act on.
        withoutFrame = {1, 13, 17, 19, 20, 21, 16};
        ScriptedPrompter p;
        auto w = makeWindow();
        QVERIFY(w->centralWidget() != nullptr);
        QVERIFY(w->currentFrame() == nullptr);
        w->slotFileAdd();
        w->slotFileLoad();
        w->slotFileSave();
        QVERIFY(p.calls.isEmpty());
        w->close();
    }

    // ------------------------------------------------------------ switching

    void switchCallOrder() {
        // Records the calls both frames get in one switch from index 0 to index 3, then repeats
        // the switch, tries indexes outside the list and goes back.
        auto w = makeWindow();
        FakeFrame *a = fake(w.get(), 0), *b = fake(w.get(), 3);
        // takeCalls() returns the calls so far and empties the list. This drops the calls made
        // while the window was built, so the comparisons below see the switch alone.
        a->takeCalls();
        b->takeCalls();
        QSignalSpy info(b, &Frm::sig_StatusDataInfo);
        w->changeMode(3);
        // The frame that leaves first puts away its sub windows and then stores its table state.
        QCOMPARE(a->takeCalls(), (QStringList{"deactivateSubWindows", "saveTableState"}));
        // The frame that enters sets up its table header and the data info before its sub windows
        // come up, and its graph is asked for last.
        QCOMPARE(b->takeCalls(),
                 (QStringList{"setTableHeader", "updateAlwaysDataInfo", "activateSubWindows", "getData"}));
        QCOMPARE(info.count(), 1);
        QCOMPARE(w->lblDataInfo->text(), QStringLiteral("info 3"));
        QCOMPARE(w->centralWidget(), b);
        // QMainWindow deletes an old central widget when a new one is set. The window has to take
        // the frame out first, which leaves it without a parent and alive for the way back.
        QVERIFY(a->parent() == nullptr);
        QCOMPARE(st()->getInt(I_MODE), 3);
        QVERIFY(w->lModeActions.at(3)->isChecked());
        // The same mode again leaves the other frame alone.
        w->changeMode(3);
        QVERIFY(a->takeCalls().isEmpty());
        // Choosing the current mode again still refreshes its own frame, although no other frame
        // is touched.
        QCOMPARE(b->takeCalls().first(), QStringLiteral("setTableHeader"));
        // Out of range: nothing.
        w->changeMode(6);
        w->changeMode(-1);
        QCOMPARE(w->iMode, 3);
        QVERIFY(b->takeCalls().isEmpty());
        // Back: the first frame becomes central again and is alive.
        w->changeMode(0);
        QCOMPARE(w->centralWidget(), a);
        QCOMPARE(w->menuTBMatchMode, nullptr);
    }

    // The similarity filters belong to kinds of modes: 3 is usable in the Bin group mode and 6 in
    // the Bin file mode. Entering the other one of the two resets the filter to 0, no filter; the
    // AvgHash mode leaves it alone.
    void viewSimTypeFollowsMode_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("after");
        QTest::newRow("3 to bin file") << 3 << 0 << 0;
        QTest::newRow("3 to bin group") << 3 << 3 << 3;
        QTest::newRow("6 to bin file") << 6 << 0 << 6;
        QTest::newRow("6 to bin group") << 6 << 3 << 0;
        QTest::newRow("3 to avghash") << 3 << 1 << 3;
    }
    void viewSimTypeFollowsMode() {
        QFETCH(int, before);
        QFETCH(int, index);
        QFETCH(int, after);
        // Starts in another mode than the one tested, so changeMode() makes a real switch.
        st()->setInt(I_MODE, index == 0 ? 1 : 0);
        auto w = makeWindow();
        // Stored after the window is built, so the starting mode has no chance to reset it before
        // the switch under test.
        st()->setInt(VIEW_SIM_TYPE, before);
        w->changeMode(index);
        QCOMPARE(st()->getInt(VIEW_SIM_TYPE), after);
        QVERIFY(w->agSimType->actions().at(after)->isChecked());
    }

    // These lists hold one value per mode, found by index. Switching to index 2 copies the third
    // values, 3, 0.8 and 0.3, into the single settings the menus and frames read, and index 4
    // copies 2 and 0.6. Distinct neighbouring values make a wrong index show.
    void perModeLists() {
        st()->setIntList(GRP_SIM_TYPE_LIST, {1, 2, 3, 1, 2, 3});
        st()->setDoubleList(VIEW_SIM_VAL_LIMIT_HIGH_LIST, {1.0, 0.9, 0.8, 0.7, 0.6, 0.5});
        st()->setDoubleList(VIEW_SIM_VAL_LIMIT_EDGE_LIST, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6});
        auto w = makeWindow();
        w->changeMode(2);
        QCOMPARE(st()->getInt(GRP_SIM_TYPE), 3);
        QCOMPARE(st()->getDouble(VIEW_SIM_VAL_LIMIT_HIGH), 0.8);
        QCOMPARE(st()->getDouble(VIEW_SIM_VAL_LIMIT_EDGE), 0.3);
        QCOMPARE(w->actViewSimValLimitEdge->text(), QStringLiteral("Sim Value Limit Edge ... (0.3)"));
        w->changeMode(4);
        QCOMPARE(st()->getInt(GRP_SIM_TYPE), 2);
        QCOMPARE(st()->getDouble(VIEW_SIM_VAL_LIMIT_HIGH), 0.6);
    }

    // The mode is found by the last two parts of the name, so "a.b.bg.tavo" counts as ".bg.tavo"
    // whatever comes before. The comparison keeps to the case of the letters.
    void modeBySuffix_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("index");
        QTest::newRow("bin group") << "/d/a.b.bg.tavo" << 3;
        QTest::newRow("avghash file") << "/d/x.ah_f.tavo" << 1;
        QTest::newRow("opencv group slot 12") << "/d/y.fst_g.tavo" << 5;
        QTest::newRow("name and tavo only") << "/d/x.tavo" << 2;
        QTest::newRow("unknown") << "/d/x.zz.tavo" << 2;
        QTest::newRow("case matters") << "/d/x.BG.tavo" << 2;
    }
    void modeBySuffix() {
        QFETCH(QString, path);
        QFETCH(int, index);
        // Starts at index 2, so a row that expects 2 shows that the mode was left alone; starting
        // at 0 could not be told from a fallback to the first mode.
        st()->setInt(I_MODE, 2);
        auto w = makeWindow();
        w->changeModeBySuffix(path);
        QCOMPARE(w->iMode, index);
    }

    // ------------------------------------------------------------ File menu

    void saveFlows_data() {
        QTest::addColumn<QString>("dataPath"); // "" none; "@x" a file in tmp that exists
        QTest::addColumn<QString>("answer");   // save dialog answer; "@" prefix = in tmp
        QTest::addColumn<int>("overwrite");    // -1 no question expected, else the answer button
        QTest::addColumn<bool>("saveResult");
        QTest::addColumn<QString>("savedName"); // expected saved file name, "" none
        QTest::addColumn<bool>("inRecent");
        QTest::newRow("existing data path: no dialog") << "@r.bf.tavo"
                                                       << "" << -1 << true << "r.bf.tavo" << true;
        QTest::newRow("never saved: dialog") << ""
                                             << "@new.bf.tavo" << -1 << true << "new.bf.tavo" << true;
        QTest::newRow("never saved, cancelled") << ""
                                                << "" << -1 << true << "" << false;
        QTest::newRow("existing name: overwrite ok")
            << ""
            << "@old.bf.tavo" << int(QMessageBox::Ok) << true << "old.bf.tavo" << true;
        QTest::newRow("existing name: overwrite cancelled")
            << ""
            << "@old.bf.tavo" << int(QMessageBox::Cancel) << true << "" << false;
        // A name that carries the mode's suffix twice loses one of them: "d.bf.tavo.bf.tavo" is
        // saved as "d.bf.tavo".
        QTest::newRow("double suffix cut") << ""
                                           << "@d.bf.tavo.bf.tavo" << -1 << true << "d.bf.tavo" << true;
        // A name typed without the suffix is used as it is. The batch forms differ here, as they
        // add the suffix; see batchForms().
        QTest::newRow("no suffix added") << ""
                                         << "@plain" << -1 << true << "plain" << true;
        // The frame is asked to save, so the call is recorded, but a failed save must not enter
        // the recent list.
        QTest::newRow("failed save not recent") << ""
                                                << "@f.bf.tavo" << -1 << false << "f.bf.tavo" << false;
    }
    void saveFlows() {
        QFETCH(QString, dataPath);
        QFETCH(QString, answer);
        QFETCH(int, overwrite);
        QFETCH(bool, saveResult);
        QFETCH(QString, savedName);
        QFETCH(bool, inRecent);
        // Made afresh for each row, so the rows with an existing name find the same old file
        // whatever the row before did.
        QFile::remove(tmp.filePath("old.bf.tavo"));
        touch(QStringLiteral("old.bf.tavo"));
        auto w = makeWindow();
        FakeFrame *f = fake(w.get(), 0);
        if (dataPath.startsWith('@')) f->strDataPath = touch(dataPath.mid(1));
        f->saveResult = saveResult;
        ScriptedPrompter p;
        // An answer is queued only where the dialog is expected. For a result that was never saved
        // an empty answer is queued too, which stands for Cancel.
        if (!answer.isEmpty() || dataPath.isEmpty())
            p.answerPath(answer.startsWith('@') ? tmp.filePath(answer.mid(1)) : answer);
        if (overwrite >= 0) p.answerButton(QMessageBox::StandardButton(overwrite));
        w->slotFileSave();
        QCOMPARE(p.count("getSaveFileName"), dataPath.isEmpty() ? 1 : 0);
        // The window asks its own overwrite question, so the file dialog must not ask too.
        for (const QString &o : p.saveOptions) QCOMPARE(o, QStringLiteral("noconfirm"));
        QCOMPARE(p.count("warning"), overwrite >= 0 ? 1 : 0);
        if (overwrite >= 0) QCOMPARE(p.calls.last().title, QStringLiteral("Overwrite"));
        // Nothing saved is expected as an empty string, the same as value(0) gives for an empty
        // list.
        const QString expected =
            savedName.isEmpty() ? QString() : QStringLiteral("save:") + tmp.filePath(savedName);
        QCOMPARE(f->saved.value(0), expected);
        QCOMPARE(st()->getStringList(RECENT_FILE_LIST).contains(tmp.filePath(savedName)), inRecent);
    }

    // The proposal is the data path without the mode's suffix, so "x.bf.tavo" is offered as "x".
    // No answer is queued: the test looks at the proposals and saves nothing.
    void saveAsProposesNameWithoutSuffix() {
        auto w = makeWindow();
        FakeFrame *f = fake(w.get(), 0);
        f->strDataPath = touch(QStringLiteral("x.bf.tavo"));
        RecordingPrompter p;
        w->slotFileSaveAsName();
        QCOMPARE(p.proposed, QStringList{tmp.filePath("x")});
        // A folder as data path proposes a file named after it, inside it.
        QDir().mkpath(tmp.filePath("base"));
        // A result may have a folder as its data path. The proposal then lies inside it,
        // "base/base", and not next to it.
        f->strDataPath = tmp.filePath("base");
        w->slotFileSaveAsName(false, true, 0);
        QCOMPARE(p.proposed.last(), tmp.filePath("base/base"));
    }

    // The three save kinds share the dialog but reach the frame as different calls, which the fake
    // records with a prefix. Answers are used in the order they were queued, and the folder of the
    // chosen file becomes the last directory.
    void saveTypes() {
        auto w = makeWindow();
        FakeFrame *f = fake(w.get(), 0);
        ScriptedPrompter p;
        p.answerPath(tmp.filePath("c1"));
        p.answerPath(tmp.filePath("c2"));
        w->slotFileSaveAsComp();
        w->slotFileSaveAsUseCache();
        QCOMPARE(f->saved, (QStringList{"comp:" + tmp.filePath("c1"), "cache:" + tmp.filePath("c2")}));
        QCOMPARE(w->strLastDir, tmp.path());
    }

    // The batch forms add the mode's suffix, and a failed save never costs the old file.
    void batchForms() {
        // Calls the save and load functions the batch uses, which take a path and ask nothing. A
        // name without the suffix gets it ("batch" becomes "batch.bf.tavo"), and one that has it
        // is taken as it is.
        auto w = makeWindow();
        FakeFrame *f = fake(w.get(), 0);
        const QString old = touch(QStringLiteral("batch.bf.tavo"));
        // The save fails while a file of that name exists. The file must survive, so nothing may
        // delete it before the new one is written.
        f->saveResult = false;
        QVERIFY(!w->saveData(tmp.filePath(QStringLiteral("batch"))));
        QVERIFY(QFile::exists(old));
        QCOMPARE(f->saved, QStringList{"save:" + old});
        QVERIFY(!st()->getStringList(RECENT_FILE_LIST).contains(old));
        f->saveResult = true;
        QVERIFY(w->saveDataComp(old));
        QVERIFY(w->saveDataCache(old));
        QCOMPARE(f->saved.mid(1), (QStringList{"comp:" + old, "cache:" + old}));
        QCOMPARE(st()->getStringList(RECENT_FILE_LIST), QStringList{old});
        // Refused before the frame is asked: the list of loads below holds just the file that
        // exists.
        QVERIFY(!w->loadData(tmp.filePath(QStringLiteral("nothing"))));
        QVERIFY(w->loadData(tmp.filePath(QStringLiteral("batch"))));
        QCOMPARE(f->loaded, QStringList{old});
        // Returns when the add job has ended, which is why the menus are unlocked on the next line
        // without any waiting.
        QVERIFY(w->addData(tmp.path()));
        QVERIFY(!w->isMenuLocked());
        QCOMPARE(w->lLastTargets, QStringList{tmp.path()});
    }

    // A batch list drives the window as a user would: each save waits for the job before it.
    void batchRun() {
        auto w = makeWindow();
        w->show();
        const QString folder = tmp.filePath(QStringLiteral("batch-in"));
        QDir().mkpath(folder);
        const QString out = tmp.filePath(QStringLiteral("batch-out"));
        const QString old = touch(QStringLiteral("batch-out.bg.tavo"));
        FakeFrame *f = fake(w.get(), 3);
        QVERIFY(f);
        // Forty steps of one keep the job running across several turns of the event loop, so a
        // save that did not wait would be counted in savesDuringJob.
        f->jobMax = 40;
        f->jobStep = 1;
        BatchRunner runner(w.get());
        StderrCapture err(tmp.filePath(QStringLiteral("batch-err.txt")));
        // "cm 3" switches to the Bin group, so the save gets that mode's suffix: batch-out becomes
        // batch-out.bg.tavo.
        BatchRunner::Outcome o = runner.run({"cm", "3", "ad", folder, "save", out});
        const QString errText = err.text();
        QVERIFY2(runner.messages().isEmpty() && errText.isEmpty(), qPrintable(errText));
        QVERIFY(!o.failed);
        QVERIFY(!o.closed);
        QCOMPARE(w->currentModeId(), w->lModeIds.at(3));
        QCOMPARE(f->targets, QList<QStringList>{QStringList{folder}});
        QCOMPARE(f->saved, QStringList{"save:" + old});
        QCOMPARE(f->savesDuringJob, 0);
        QVERIFY(!f->isRunning());

        // A failing save keeps the old file and fails the run; later commands still run.
        f->saveResult = false;
        // A failed save fails the run but does not end it, unlike a failed "cm" or "ad". The cache
        // size after it is still set, given in megabytes and stored in bytes: 64 * 1048576.
        o = runner.run({"s", out, "cas", "64"});
        QVERIFY(o.failed);
        QVERIFY(QFile::exists(old));
        QCOMPARE(st()->getULongLong(CACHE_APP_MAX_SIZE), 64ULL * 1048576ULL);

        // Loads: the suffix is added; a name that exists only without it loads nothing.
        f->saveResult = true;
        touch(QStringLiteral("bare"));
        o = runner.run({"l", tmp.filePath(QStringLiteral("batch-out"))});
        QVERIFY(!o.failed);
        QCOMPARE(f->loaded, QStringList{old});
        // Only "bare" exists, and the load looks for "bare.bg.tavo".
        o = runner.run({"load", tmp.filePath(QStringLiteral("bare"))});
        QVERIFY(o.failed);
        QCOMPARE(f->loaded, QStringList{old});
        // A mode index out of range is refused and leaves the mode.
        o = runner.run({"cm", "99"});
        QVERIFY(o.failed);
        QCOMPARE(w->currentModeId(), w->lModeIds.at(3));
    }

    // The number settings of a batch take a positive whole number; anything else fails the run and
    // leaves the setting as it was.
    void batchNumberSettings_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("setting");
        QTest::addColumn<qulonglong>("stored"); // 0: refused
        QTest::newRow("cache size") << "cas" << "7" << int(CACHE_APP_MAX_SIZE) << qulonglong(7ULL * 1048576ULL);
        QTest::newRow("cache size zero") << "cacheAppSize" << "0" << int(CACHE_APP_MAX_SIZE) << qulonglong(0);
        QTest::newRow("blocks") << "cbn" << "9" << int(N_CACHE_BLOCK) << qulonglong(9);
        QTest::newRow("blocks junk") << "cacheBlockNum" << "9x" << int(N_CACHE_BLOCK) << qulonglong(0);
        QTest::newRow("threads") << "nth" << "3" << int(N_THREAD) << qulonglong(3);
        QTest::newRow("threads negative") << "nthread" << "-3" << int(N_THREAD) << qulonglong(0);
    }
    void batchNumberSettings() {
        QFETCH(QString, word);
        QFETCH(QString, value);
        QFETCH(int, setting);
        QFETCH(qulonglong, stored);
        // The cache size is a 64-bit number of bytes, while the other settings are plain ints, so
        // each kind needs its own getter and setter.
        const bool bytes = setting == CACHE_APP_MAX_SIZE;
        const auto read = [&] {
            return bytes ? qulonglong(st()->getULongLong(setting)) : qulonglong(st()->getInt(setting));
        };
        // The value before the run is 5, which differs from each accepted value of the rows, so
        // both a change and a refusal can be seen.
        if (bytes)
            st()->setULongLong(setting, 5ULL * 1048576ULL);
        else
            st()->setInt(setting, 5);
        const qulonglong before = read();
        auto w = makeWindow();
        BatchRunner runner(w.get());
        const BatchRunner::Outcome o = runner.run({word, value});
        QCOMPARE(o.failed, stored == 0);
        QCOMPARE(read(), stored == 0 ? before : stored);
    }

    // A failed "changeMode" or "addData" ends the run up to its "exit" (status 1): the later
    // commands would act on another result than the one asked for, and a save would write it
    // over the file named.
    void batchFailuresEndTheRun_data() {
        // Each row names the failing step and the words the error stream must contain. The
        // commands after it are the same: a save, a setting and the "exit" up to which the runner
        // skips.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing folder") << "missing" << "no such folder or file";
        QTest::newRow("job ended abnormally") << "failed" << "the job ended abnormally";
        QTest::newRow("job stopped") << "stopped" << "the job was stopped";
        QTest::newRow("mode without a frame") << "mode" << "mode 2 has no result view";
    }
    void batchFailuresEndTheRun() {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        // Index 2 is mode 13 in the default list. It has to lose its frame before the window is
        // built.
        if (kind == "mode") withoutFrame << 13;
        auto w = makeWindow();
        w->show();
        FakeFrame *f = fake(w.get(), 0);
        f->failJob = kind == "failed";
        if (kind == "stopped") {
            // Far more steps than can run within the test, so only the Stop button ends the job.
            f->jobMax = 100000000;
            f->jobStep = 1;
            // run() does not return while the job lasts, so the click has to come from the event
            // loop. The timer looks every 20 ms and presses Stop once the job really runs.
            auto *stopper = new QTimer(w.get());
            connect(stopper, &QTimer::timeout, w.get(), [&] {
                if (f->isRunning()) w->btnStop->click();
            });
            stopper->start(20);
        }
        const QString out = tmp.filePath(QStringLiteral("fail-out"));
        QStringList words;
        if (kind == "mode") words << "cm" << "2";
        words << "ad" << (kind == "missing" ? tmp.filePath(QStringLiteral("no-such")) : tmp.path()) << "s" << out
              << "cas" << "77" << "exit";
        BatchRunner runner(w.get());
        StderrCapture err(tmp.filePath(QStringLiteral("batch-fail.txt")));
        // Counters shared by the fakes, not the lists inside f: "exit" closes the window and its
        // frames are destroyed with it, so f must not be used after the run.
        const int saves = *FakeFrame::saveCounter();
        const int adds = *FakeFrame::addCounter();
        const BatchRunner::Outcome o = runner.run(words);
        const QString text = err.text();
        QVERIFY(o.failed);
        QVERIFY(o.closed);
        QVERIFY2(text.contains(says), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("skipped up to \"exit\"")), qPrintable(text));
        QCOMPARE(*FakeFrame::saveCounter(), saves);
        // The add reached a frame only where the job itself went wrong. A missing folder or a
        // failed mode switch is caught before any frame is asked.
        QCOMPARE(*FakeFrame::addCounter() - adds, kind == "failed" || kind == "stopped" ? 1 : 0);
        // The exit still ran: the window is closed (the settings went with it).
        QVERIFY(w->isClosed());
    }

    // A batch run answers no questions: "exit" closes an edited result without asking (the result
    // was the batch's to save) and the rest of the list does not run.
    void batchExitAsksNothing() {
        // An edited result and the confirm option together would normally make the close ask. In a
        // batch the question is not put, neither to the runner's own prompter nor to the one of
        // the test.
        auto w = makeWindow();
        w->show();
        FakeFrame *f = fake(w.get(), 0);
        f->bEdit = true;
        st()->setBool(CONFIRM_CLOSE_EVENT, true);
        ScriptedPrompter p;
        BatchRunner runner(w.get());
        const BatchRunner::Outcome o = runner.run({"exit", "cas", "77"});
        QVERIFY(o.closed);
        QVERIFY(!o.failed);
        QVERIFY(p.calls.isEmpty());
        QVERIFY(w->isClosed());
        // The prompter installed before the run is back.
        QCOMPARE(Prompter::instance(), static_cast<Prompter *>(&p));
    }

    // A dialog a batch command would open never waits: it is refused (or its only button
    // pressed), written to the error stream, and the command fails.
    void batchDialogsNeverWait() {
        auto w = makeWindow();
        w->show();
        FakeFrame *f = fake(w.get(), 0);
        // The fake asks a question inside the add, as a real frame might.
        f->askOnAdd = true;
        ScriptedPrompter p;
        BatchRunner runner(w.get());
        StderrCapture err(tmp.filePath(QStringLiteral("batch-ask.txt")));
        const BatchRunner::Outcome o = runner.run({"ad", tmp.path(), "cas", "77"});
        const QString text = err.text();
        QVERIFY(o.failed);
        QVERIFY(!o.closed);
        // The question was refused with No and the fake did not go on. The prompter of the test
        // saw none of it, because the runner's own stood in front.
        QCOMPARE(f->addAnswer, QMessageBox::No);
        QVERIFY(p.calls.isEmpty());
        QVERIFY2(text.contains(QStringLiteral("not answered: Add: go on?")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("adding")), qPrintable(text));
        // The add started nothing: the rest of the list did not run on it.
        QVERIFY(st()->getULongLong(CACHE_APP_MAX_SIZE) != 77ULL * 1048576ULL);
    }

    // Asks the batch prompter one question of each kind. It picks the button that refuses, even
    // where the default is another one, and writes a line for each question. Eight questions give
    // eight entries and eight lines.
    void batchPrompterAnswers() {
        ScriptedPrompter outer;
        StderrCapture err(tmp.filePath(QStringLiteral("batch-prompter.txt")));
        {
            BatchPrompter b;
            Prompter *p = Prompter::instance();
            QCOMPARE(p, static_cast<Prompter *>(&b));
            QCOMPARE(p->information(nullptr, "i", "t"), QMessageBox::Ok);
            // Ok is the default button here and Cancel is still chosen: the default would mean
            // consent nobody gave.
            QCOMPARE(p->warning(nullptr, "w", "t", QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok),
                     QMessageBox::Cancel);
            QCOMPARE(p->question(nullptr, "q", "t", QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
                     QMessageBox::No);
            QCOMPARE(p->critical(nullptr, "c", "t", QMessageBox::Retry | QMessageBox::Abort), QMessageBox::Abort);
            bool ok = true;
            // Returns the value it was offered and sets ok to false, so a caller that looks at ok
            // treats it as cancelled.
            QCOMPARE(p->getInt(nullptr, "n", "l", 5, 0, 9, 1, &ok), 5);
            QVERIFY(!ok);
            QVERIFY(p->getExistingDirectory(nullptr, "d", "/tmp").isEmpty());
            QVERIFY(p->getSaveFileName(nullptr, "s", "/tmp/x").isEmpty());
            QDialog dlg;
            QCOMPARE(p->exec(&dlg), int(QDialog::Rejected));
            QCOMPARE(b.asked().size(), 8);
            // Opening a URL is no question: it goes to the prompter beneath.
            QVERIFY(p->openUrl(QUrl(QStringLiteral("file:///x"))));
            QCOMPARE(outer.openedUrls.size(), 1);
        }
        // The batch prompter went out of scope, and the outer one is current again. The only call
        // it got is the URL passed down to it.
        QCOMPARE(Prompter::instance(), static_cast<Prompter *>(&outer));
        QCOMPARE(outer.calls.size(), 1);
        QCOMPARE(outer.calls.first().kind, QStringLiteral("openUrl"));
        QCOMPARE(err.text().count(QStringLiteral("not answered")), 8);
    }

    // The pick-one dialog: codes and result strings, with and without the null row.
    void groupSelect_data() {
        QTest::addColumn<bool>("withNull");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("pickRow"); // -1: Cancel, -2: Escape
        QTest::addColumn<int>("startRow");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("code");
        QTest::newRow("plain, preset b") << false << "b" << 2 << 1 << "c" << 2;
        // A preset that is not in the list selects the first row.
        QTest::newRow("plain, unknown preset") << false << "zz" << 0 << 0 << "a" << 0;
        QTest::newRow("null row picked") << true << "zz" << 0 << 0 << "" << -1;
        QTest::newRow("null list, item") << true << "c" << 1 << 3 << "a" << 0;
        QTest::newRow("cancel") << true << "a" << -1 << 1 << "--99--" << -99;
        QTest::newRow("escape") << false << "b" << -2 << 1 << "--99--" << -99;
    }
    void groupSelect() {
        QFETCH(bool, withNull);
        QFETCH(QString, preset);
        QFETCH(int, pickRow);
        QFETCH(int, startRow);
        QFETCH(QString, result);
        QFETCH(int, code);
        // The dialog writes its result through the pointer to answer, which also carries the
        // preset in. The string therefore has to live until the dialog is done.
        DlgGroupSelect dlg;
        QString answer = preset;
        if (withNull)
            dlg.setListWithNull({"a", "b", "c"}, &answer);
        else
            dlg.setList({"a", "b", "c"}, &answer);
        QCOMPARE(dlg.list->currentRow(), startRow);
        QCOMPARE(dlg.list->count(), withNull ? 4 : 3);
        if (withNull) QCOMPARE(dlg.list->item(0)->text(), QStringLiteral("(NULL)"));
        ScriptedPrompter p;
        // The prompter runs this function in place of a modal loop. It presses the dialog's own
        // buttons, so the dialog's real accept and reject code sets the result.
        p.answerExec([&](QDialog *) {
            if (pickRow >= 0) {
                dlg.list->setCurrentRow(pickRow);
                dlg.buttonBox->button(QDialogButtonBox::Ok)->click();
            } else if (pickRow == -2) {
                // The dialog has to be shown for the key press to be handled as a user's would be.
                dlg.show();
                QTest::keyClick(&dlg, Qt::Key_Escape);
            } else {
                dlg.buttonBox->button(QDialogButtonBox::Cancel)->click();
            }
            return dlg.result();
        });
        QCOMPARE(Prompter::instance()->exec(&dlg), code);
        QCOMPARE(answer, result);
    }

    // A result can go to another mode of its own kind only: from the Bin file mode to the AvgHash
    // and OpenCV file modes, and from the Bin group mode to the two group modes. The current mode
    // is not offered.
    void convertCandidates_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<int>>("offered"); // mode ids
        QTest::newRow("Bin file") << 0 << QList<int>{20, 13};
        QTest::newRow("Bin group") << 3 << QList<int>{21, 19};
    }
    void convertCandidates() {
        QFETCH(int, from);
        QFETCH(QList<int>, offered);
        auto w = makeWindow();
        w->changeMode(from);
        QStringList expected;
        // The expected texts are read from the mode actions through the ids, so the test does not
        // depend on the wording of the captions.
        for (int id : offered) expected << w->lModeActions.at(w->lModeIds.indexOf(id))->text();
        ScriptedPrompter p;
        QStringList shown;
        // Notes what the list offers and then presses Cancel, so no conversion starts.
        p.answerExec([&](QDialog *d) {
            auto *dlg = static_cast<DlgGroupSelect *>(d);
            for (int i = 0; i < dlg->list->count(); ++i) shown << dlg->list->item(i)->text();
            dlg->buttonBox->button(QDialogButtonBox::Cancel)->click();
            return dlg->result();
        });
        w->slotSearchConvert();
        QCOMPARE(p.count(QStringLiteral("exec")), 1);
        QCOMPARE(p.last().title, QStringLiteral("Select Mode"));
        QCOMPARE(shown, expected);
        // Cancel changes nothing.
        QCOMPARE(w->iMode, from);
        QVERIFY(!w->threadDataTr);
    }

    // Two entries of one text are told apart by "(2)"; a lone file mode offers nothing.
    void convertNamesAndLoneMode() {
        // The same mode and slot twice: both entries carry one caption, which would make the
        // picked text ambiguous.
        st()->setStringList(FRM_MODE_LIST, {"BIN_FILE", "AVGHASH_FILE.16", "AVGHASH_FILE.16"});
        auto w = makeWindow();
        QCOMPARE(w->lModeActions.size(), 3);
        ScriptedPrompter p;
        QStringList shown;
        p.answerExec([&](QDialog *d) {
            auto *dlg = static_cast<DlgGroupSelect *>(d);
            for (int i = 0; i < dlg->list->count(); ++i) shown << dlg->list->item(i)->text();
            return int(QDialog::Rejected); // closed without a button
        });
        w->slotSearchConvert();
        const QString t = w->lModeActions.at(1)->text();
        QCOMPARE(shown, (QStringList{t, t + "(2)"}));
        QCOMPARE(w->iMode, 0);
        // The window goes before cleanup() releases the settings it works with. cleanup() and
        // init() are called by hand to get a fresh start for the second half of the same test.
        w.reset();
        cleanup();
        init();
        // One file mode and one group mode: neither has another mode of its kind, so Convert
        // returns without showing an empty dialog.
        st()->setStringList(FRM_MODE_LIST, {"BIN_FILE", "BIN_GROUP"});
        auto lone = makeWindow();
        ScriptedPrompter q;
        lone->slotSearchConvert();
        QCOMPARE(q.count(QStringLiteral("exec")), 0);
    }

    // A real Bin file result converted into a real AvgHash file graph.
    void convertRuns_data() {
        QTest::addColumn<bool>("dataInfo");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("japanese");
        QTest::newRow("with count text") << false << false << false;
        QTest::newRow("time alone") << true << false << false;
        QTest::newRow("stopped") << false << true << false;
        QTest::newRow("time in Japanese") << true << false << true;
    }
    // Runs a conversion on fake frames, of which the target hands out a real graph. It follows the
    // menu lock from the start to the end, tries a second conversion in between and checks the
    // form of the closing status text for each language and option.
    void convertRuns() {
        QFETCH(bool, dataInfo);
        QFETCH(bool, stop);
        QFETCH(bool, japanese);
        // Loaded only for the Japanese row and kept to the end of the test, because the closing
        // text is translated when the conversion ends.
        const testutil::JapaneseTranslation ja(japanese);
        QCOMPARE(ja.loaded, japanese);
        st()->setBool(ALWAYS_VIEW_DATA_INFO, dataInfo);
        auto w = makeWindow();
        w->show();
        DataAvgHashFile avg;
        FakeFrame *target = fake(w.get(), 1);
        // Gives the fake a real AvgHash graph for the conversion to fill, in place of the data it
        // would hand out itself.
        target->dataOverride = &avg;
        ScriptedPrompter p;
        auto pick = [](QDialog *d) {
            auto *dlg = static_cast<DlgGroupSelect *>(d);
            dlg->list->setCurrentRow(0);
            dlg->buttonBox->button(QDialogButtonBox::Ok)->click();
            return dlg->result();
        };
        p.answerExec(pick);
        QSignalSpy ends(w->statusBar(), &QStatusBar::messageChanged);
        w->slotSearchConvert();
        QCOMPARE(w->iMode, 1);
        QCOMPARE(st()->getInt(I_MODE), 1);
        // The window clears its own pointer at the end of the conversion, so a guarded pointer is
        // kept to see that the thread object is deleted as well.
        QPointer<ThreadDataTr> thread = w->threadDataTr;
        QVERIFY(thread);
        QVERIFY(w->isMenuLocked());
        // A second Convert while the first runs is refused without a dialog.
        if (thread && thread->isRunning()) {
            w->slotSearchConvert();
            QCOMPARE(p.count(QStringLiteral("exec")), 1);
            QCOMPARE(w->threadDataTr, thread);
        }
        if (stop) w->btnStop->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->isMenuLocked(), 30000);
        QVERIFY(!w->threadDataTr);
        QTRY_VERIFY_WITH_TIMEOUT(!thread, 30000); // deleted once it had ended
        const QStringList calls = target->calls;
        const int lock = calls.indexOf(QStringLiteral("lockTableSortForThread"));
        const int unlock = calls.indexOf(QStringLiteral("unlockTableSortForThread"));
        // Sorting the target's table is locked before the conversion starts to fill its graph and
        // released at its end, in this order.
        QVERIFY2(lock >= 0 && unlock > lock, qPrintable(calls.join(',')));
        const QString text = w->statusBar()->currentMessage();
        const QString unit = japanese ? QString::fromUtf8("\\[秒\\]") : QStringLiteral("\\[sec\\]");
        // The text is a number of seconds with its unit, such as "frame 1 / 0.02 [sec]". The part
        // before the number comes only when the data info is not shown all the time; the bracket
        // behind it tells how far a stopped run came.
        QVERIFY2(QRegularExpression(QStringLiteral("^(frame \\d+ / )?[0-9.e+-]+ ") + unit
                                    + QStringLiteral("( \\(.*\\d+ / \\d+\\))?$"))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral(" / ")), !dataInfo);
    }

    // The built-in frames end to end: a Bin file result with a duplicate pair, converted
    // into the AvgHash file frame, keeps its files and shows the pair there.
    void convertRealResult() {
        FrmFactory::clear();
        registerBuiltInFrames();
        st()->setBool(ALWAYS_VIEW_DATA_INFO, false);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (int i = 0; i < 3; ++i)
            QVERIFY(testgraph::cellImage(quint32(20 + i), 64).save(dir.filePath(QStringLiteral("p%1.png").arg(i))));
        // A copy of p0 gives two files of the same content, the one pair the Bin comparison must
        // find among the four pictures.
        QVERIFY(QFile::copy(dir.filePath(QStringLiteral("p0.png")), dir.filePath(QStringLiteral("copy.png"))));
        auto w = std::make_unique<MWTavoBase>();
        w->show();
        w->changeMode(0);
        QCOMPARE(w->currentModeId(), 1);
        auto *bin = qobject_cast<ResultFrameBase *>(w->lFrms.at(0));
        auto *avg = qobject_cast<ResultFrameBase *>(w->lFrms.at(1));
        QVERIFY(bin && avg);
        QCOMPARE(w->lModeIds.at(1), 20);
        // The spy has to exist before the job starts, or a quick job could end unseen and the wait
        // would run out.
        QSignalSpy binEnd(bin, &Frm::sig_StatusProgressEnd);
        bin->slotAddTarget({dir.path()});
        QVERIFY(binEnd.wait(testgraph::kRunGuardMs));
        // Waited for separately, so the test does not depend on whether the menus open before or
        // after the end signal.
        QTRY_VERIFY_WITH_TIMEOUT(!w->isMenuLocked(), 30000);
        const QString p0 = dir.filePath(QStringLiteral("p0.png"));
        const QString cp = dir.filePath(QStringLiteral("copy.png"));
        QCOMPARE(bin->getData()->nodeCount(kTarget), 4);

        ScriptedPrompter p;
        QStringList offered;
        p.answerExec([&offered](QDialog *d) {
            auto *dlg = static_cast<DlgGroupSelect *>(d);
            for (int i = 0; i < dlg->list->count(); ++i) offered << dlg->list->item(i)->text();
            dlg->list->setCurrentRow(0);
            dlg->buttonBox->button(QDialogButtonBox::Ok)->click();
            return dlg->result();
        });
        w->slotSearchConvert();
        QCOMPARE(offered.size(), 2);
        QCOMPARE(w->iMode, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w->threadDataTr && !w->isMenuLocked(), testgraph::kRunGuardMs);
        QCOMPARE(w->currentFrame(), static_cast<Frm *>(avg));
        Data *g = avg->getData();
        QCOMPARE(g->nodeCount(kTarget), 4);
        // Nodes are looked up by path in the target graph, because the conversion makes new nodes
        // there and those of the source belong to another graph.
        Node *a = g->nodeOfPath(p0, kTarget);
        Node *b = g->nodeOfPath(cp, kTarget);
        QVERIFY(a && b);
        QVERIFY(g->edgeBetween(a, b, kTarget));
        // The pair must show as a row of the frame's table, not just as an edge in its graph.
        QVERIFY(avg->rowOfPair(a, b) >= 0);
        // The source keeps its own result.
        QCOMPARE(bin->getData()->nodeCount(kTarget), 4);
        QVERIFY(bin->rowOfPair(bin->getData()->nodeOfPath(p0, kTarget), bin->getData()->nodeOfPath(cp, kTarget)) >= 0);
        QVERIFY(w->close());
    }

    // The built-in frames, the Bin file frame current and holding a result of four pictures (one
    // duplicate pair) from dir.
    std::unique_ptr<MWTavoBase> realWindowWithResult(const QTemporaryDir &dir) {
        FrmFactory::clear();
        registerBuiltInFrames();
        for (int i = 0; i < 3; ++i)
            if (!testgraph::cellImage(quint32(20 + i), 64).save(dir.filePath(QStringLiteral("p%1.png").arg(i))))
                return nullptr;
        QFile::copy(dir.filePath(QStringLiteral("p0.png")), dir.filePath(QStringLiteral("copy.png")));
        auto w = std::make_unique<MWTavoBase>();
        w->show();
        w->changeMode(0);
        // Read after changeMode(0), so it is the Bin file frame whatever the start mode was.
        Frm *bin = w->currentFrame();
        QSignalSpy end(bin, &Frm::sig_StatusProgressEnd);
        bin->slotAddTarget({dir.path()});
        if (!end.wait(testgraph::kRunGuardMs)) return nullptr;
        if (!QTest::qWaitFor([&] { return !w->isMenuLocked(); }, 30000)) return nullptr;
        return w;
    }

    // A conversion takes out the nodes whose files have gone, in both graphs, while both frames
    // still show their rows: what those rows point at stays readable until the nodes' rows leave.
    void conversionKeepsRowsReadableUntilTheyLeave() {
        // Two conversions are needed: the first fills the AvgHash table, and the second removes
        // the deleted copy while both tables still show its pair.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        st()->setBool(ALWAYS_VIEW_DATA_INFO, false);
        auto w = realWindowWithResult(dir);
        QVERIFY(w);
        auto *bin = qobject_cast<ResultFrameBase *>(w->lFrms.at(0));
        auto *avg = qobject_cast<ResultFrameBase *>(w->lFrms.at(1));
        QVERIFY(bin && avg);
        ScriptedPrompter p;
        // Each conversion asks once for its target mode: the first one offered, AvgHash.
        const auto pickFirst = [](QDialog *d) {
            auto *dlg = static_cast<DlgGroupSelect *>(d);
            dlg->list->setCurrentRow(0);
            dlg->buttonBox->button(QDialogButtonBox::Ok)->click();
            return dlg->result();
        };
        p.answerExec(pickFirst);
        p.answerExec(pickFirst);
        // A first conversion gives the AvgHash frame its rows.
        w->slotSearchConvert();
        QTRY_VERIFY_WITH_TIMEOUT(!w->threadDataTr && !w->isMenuLocked(), testgraph::kRunGuardMs);
        const QString p0 = dir.filePath(QStringLiteral("p0.png"));
        const QString cp = dir.filePath(QStringLiteral("copy.png"));
        // Looks both paths up again on each call, because the nodes may have been replaced since.
        const auto pairRow = [&](ResultFrameBase *f) {
            Data *g = f->getData();
            return f->rowOfPair(g->nodeOfPath(p0, kTarget), g->nodeOfPath(cp, kTarget));
        };
        QVERIFY(pairRow(avg) >= 0);
        QVERIFY(w->changeMode(0));
        QVERIFY(pairRow(bin) >= 0);

        // The copy goes; the second conversion takes its node out of both graphs.
        QVERIFY(QFile::remove(cp));
        w->slotSearchConvert();
        QPointer<ThreadDataTr> thread = w->threadDataTr;
        QVERIFY(thread);
        // wait() blocks this thread without running its event loop. What the conversion has queued
        // for the frames stays undelivered, and the tables are seen in just the state between the
        // change of the graphs and that of the rows.
        QVERIFY(thread->wait(testgraph::kRunGuardMs));
        // Nothing queued has arrived yet: the rows of the copy are still there, and reading them
        // reads the pairs' edges and nodes (under ASan a freed one is a failure).
        for (ResultFrameBase *f : {bin, avg}) {
            // Reads each cell as a repaint would. The values do not matter, as long as reading
            // them touches the nodes and the edge behind the row.
            PairTableModel *m = f->tableModel();
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c) {
                    m->data(m->index(r, c), Qt::DisplayRole);
                    m->data(m->index(r, c), Qt::BackgroundRole);
                }
        }
        // Here the event loop runs again and the queued removals reach the tables.
        QTRY_VERIFY_WITH_TIMEOUT(!w->threadDataTr && !w->isMenuLocked(), testgraph::kRunGuardMs);
        for (ResultFrameBase *f : {bin, avg}) {
            QVERIFY(!f->getData()->nodeOfPath(cp, kTarget));
            PairTableModel *m = f->tableModel();
            // The frame's count ends a removal still open (its emptied rows go).
            for (int r = 0; r < f->rowCount(); ++r) {
                const PairRow row = m->row(r);
                QVERIFY(row.a && row.b && row.edge);
                QVERIFY(row.a->path != cp && row.b->path != cp);
            }
        }
        // The only pair was that of p0 and its copy, so no row is left in the Bin frame.
        QCOMPARE(bin->rowCount(), 0);
        QVERIFY(w->close());
    }

    // Real frames: Stop reaches a running conversion, which ends early; until its thread has
    // ended the menus stay locked (the idle frames' answer to the click opens nothing), so Clear
    // All cannot free the graphs it works on.
    void stopConversionKeepsMenusLockedUntilItEnds() {
        const QString log = tmp.filePath(QStringLiteral("convert-stop.log"));
        QFile::remove(log);
        st()->setBool(B_LOG, true);
        // With the data info always shown the closing text leaves out its "frame" part, which is
        // the form the pattern at the end expects.
        st()->setBool(ALWAYS_VIEW_DATA_INFO, true);
        Logger::open(log);
        QTemporaryDir dir;
        auto w = realWindowWithResult(dir);
        QVERIFY(w);
        auto *bin = qobject_cast<ResultFrameBase *>(w->lFrms.at(0));
        auto *avg = qobject_cast<ResultFrameBase *>(w->lFrms.at(1));
        QVERIFY(bin && avg);
        QCOMPARE(bin->getData()->nodeCount(kTarget), 4);
        // Declared after the window, so it is destroyed first: should a check fail, the gate opens
        // and lets the conversion thread go before the window is torn down.
        ConvertGate gate;
        ScriptedPrompter p;
        p.answerExec([](QDialog *d) {
            auto *dlg = static_cast<DlgGroupSelect *>(d);
            dlg->list->setCurrentRow(0);
            dlg->buttonBox->button(QDialogButtonBox::Ok)->click();
            return dlg->result();
        });
        w->slotSearchConvert();
        QCOMPARE(w->currentFrame(), static_cast<Frm *>(avg));
        // From here on the thread is known to be inside the conversion, held before its first
        // target node exists.
        QTRY_VERIFY_WITH_TIMEOUT(ConvertGate::reached, testgraph::kRunGuardMs);
        QVERIFY(w->btnStop->isVisible());
        w->btnStop->click();
        // The log shows that Stop reached the conversion. It cannot have ended yet, since the gate
        // is still closed.
        QVERIFY(QString::fromUtf8(testutil::readFile(log)).contains(QStringLiteral("STOP DatTr")));
        QVERIFY(w->threadDataTr && w->threadDataTr->isRunning());
        QVERIFY(w->isMenuLocked());
        for (QAction *a : {w->actFileClearAll, w->actFileClear, w->actFileLoad, w->actFileAdd, w->actSearchConvert})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        QVERIFY(!w->menuMode->isEnabled());
        // Asked for anyway: refused while the thread runs.
        w->slotFileClearAll();
        QCOMPARE(bin->getData()->nodeCount(kTarget), 4);
        QVERIFY(!w->changeMode(0));
        QCOMPARE(w->currentFrame(), static_cast<Frm *>(avg));
        QVERIFY(avg->isSortLocked());

        ConvertGate::open = true;
        QTRY_VERIFY_WITH_TIMEOUT(!w->threadDataTr && !w->isMenuLocked(), testgraph::kRunGuardMs);
        // Ended early, and the text says how far it came.
        QVERIFY(avg->getData()->nodeCount(kTarget) < 4);
        const QString text = w->statusBar()->currentMessage();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9.e+-]+ \\[sec\\] \\(stopped at \\d+ / 4\\)$")).match(text).hasMatch(),
                 qPrintable(text));
        QVERIFY(!avg->isSortLocked());
        // Now the graphs are free: Clear All empties both.
        w->slotFileClearAll();
        QCOMPARE(bin->getData()->nodeCount(kTarget), 0);
        QCOMPARE(avg->getData()->nodeCount(kTarget), 0);
        QVERIFY(w->close());
    }

    // Real frames: the window closed while a load or a save waits for its thread (held at a gate)
    // stops it and closes once the frame's own wait has returned; the old data file stays whole.
    void closeDuringLoadOrSave_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("load") << false;
        QTest::newRow("save") << true;
    }
    // Saves a real result once, then starts a second save or a load that is held at the gate and
    // closes the window from inside that wait. The close has to be put off, the load or save has
    // to report failure, and the file of the first save must be unchanged byte for byte.
    void closeDuringLoadOrSave() {
        QFETCH(bool, save);
        QTemporaryDir dir;
        auto w = realWindowWithResult(dir);
        QVERIFY(w);
        const QString file = dir.filePath(QStringLiteral("result.bf.tavo"));
        QVERIFY(w->saveData(file));
        const QByteArray old = testutil::readFile(file);
        QVERIFY(!old.isEmpty());
        QPointer<Frm> frm = w->currentFrame();
        DataFileGate gate;
        // Starts as true, so the check below fails if the callback never ran.
        bool closed = true;
        // Runs while saveData() or loadData() is still on the stack and waits for its thread.
        // Destroying the frame at this point would pull it from under that call.
        DataFileGate::onReached(w.get(), [&] {
            closed = w->close();
            // The question is not asked twice, and nothing goes while the frame still waits.
            QVERIFY(w->isClosePending());
        });
        const bool ok = save ? w->saveData(file) : w->loadData(file);
        QVERIFY(DataFileGate::reached);
        QVERIFY(!closed);
        QVERIFY(!ok);
        // The frame must still exist when the call returns. It goes afterwards, once the event
        // loop finishes the pending close.
        QVERIFY(frm);
        QTRY_VERIFY_WITH_TIMEOUT(w->isClosed(), 60000);
        QVERIFY(!frm);
        QCOMPARE(testutil::readFile(file), old);
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        // One file with "result" in its name is left, so the stopped save leaves no partly written
        // file beside the old one.
        QVERIFY2(left.filter(QStringLiteral("result")).size() == 1, qPrintable(left.join(',')));
    }

    // Coupled similarity limits: a lowered view limit pulls the edge limit down, a raised
    // edge limit pushes the view limits up; a moved edge limit recomputes the edges.
    void viewLimits_data() {
        QTest::addColumn<int>("command"); // 0 high, 1 low, 2 edge
        QTest::addColumn<QList<double>>("before"); // high, low, edge
        QTest::addColumn<double>("entered");
        QTest::addColumn<QList<double>>("after");
        QTest::addColumn<QString>("frameCall");
        // Values are entered in percent, so 65 becomes 0.65. That lies under the edge limit of
        // 0.7, which follows it down, and the edges have to be computed again. The low limit stays
        // at 0.75.
        QTest::newRow("high below edge") << 0 << QList<double>{0.8, 0.75, 0.7} << 65.0
                                         << QList<double>{0.65, 0.75, 0.65} << "slotReEdge";
        // The edge limit does not move, so the edges remain valid and showing them again is
        // enough.
        QTest::newRow("high above edge") << 0 << QList<double>{0.8, 0.75, 0.7} << 90.0
                                         << QList<double>{0.9, 0.75, 0.7} << "slotReView";
        QTest::newRow("low below edge") << 1 << QList<double>{0.9, 0.8, 0.7} << 60.0
                                        << QList<double>{0.9, 0.6, 0.6} << "slotReEdge";
        // 0.85 passes the low limit of 0.8 and lifts it, but not the high limit, which is 1.0.
        QTest::newRow("edge above low") << 2 << QList<double>{1.0, 0.8, 0.7} << 85.0
                                        << QList<double>{1.0, 0.85, 0.85} << "slotReEdge";
        QTest::newRow("edge above both") << 2 << QList<double>{0.8, 0.75, 0.7} << 95.0
                                         << QList<double>{0.95, 0.95, 0.95} << "slotReEdge";
        // Lowering the edge limit pushes nothing, yet the edges are computed again because weaker
        // ones now count.
        QTest::newRow("edge lowered") << 2 << QList<double>{1.0, 0.8, 0.7} << 50.0
                                      << QList<double>{1.0, 0.8, 0.5} << "slotReEdge";
    }
    void viewLimits() {
        QFETCH(int, command);
        QFETCH(QList<double>, before);
        QFETCH(double, entered);
        QFETCH(QList<double>, after);
        QFETCH(QString, frameCall);
        const int ids[3] = {VIEW_SIM_VAL_LIMIT_HIGH, VIEW_SIM_VAL_LIMIT_LOW, VIEW_SIM_VAL_LIMIT_EDGE};
        const int lists[3] = {VIEW_SIM_VAL_LIMIT_HIGH_LIST, VIEW_SIM_VAL_LIMIT_LOW_LIST, VIEW_SIM_VAL_LIMIT_EDGE_LIST};
        for (int i = 0; i < 3; ++i) st()->setDouble(ids[i], before.at(i));
        auto w = makeWindow();
        // The Bin file mode has these limits disabled, so the test uses the AvgHash file mode at
        // index 1.
        w->changeMode(1);
        // Set a second time because switching the mode loads the limits of that mode from the
        // per-mode lists and replaces the values from above.
        for (int i = 0; i < 3; ++i) st()->setDouble(ids[i], before.at(i));
        FakeFrame *f = fake(w.get(), 1);
        f->takeCalls();
        ScriptedPrompter p;
        p.answerDouble(entered);
        if (command == 0) w->slotViewSimValLimitHigh();
        if (command == 1) w->slotViewSimValLimitLow();
        if (command == 2) w->slotViewSimValLimitEdge();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(st()->getDouble(ids[i]), after.at(i));
            // A limit that moved is also written to the entry of the current mode, index 1, in its
            // list. Otherwise it would be lost at the next switch.
            if (after.at(i) != before.at(i)) QCOMPARE(st()->getDoubleList(lists[i]).value(1), after.at(i));
        }
        const QStringList calls = f->takeCalls();
        QVERIFY2(calls.contains(frameCall), qPrintable(calls.join(',')));
        // Cancel changes nothing.
        w->slotViewSimValLimitHigh();
        QCOMPARE(st()->getDouble(ids[0]), after.at(0));
    }

    void viewEdgeLimitAndThumbSize() {
        auto w = makeWindow();
        FakeFrame *f = fake(w.get(), 0);
        ScriptedPrompter p;
        st()->setInt(VIEW_LIMIT_EDGE, 7);
        f->takeCalls();
        // The same custom number neither re-views nor refreshes.
        p.answerInt(7);
        w->actEdgeLimitCustom->trigger();
        QVERIFY(!f->takeCalls().contains(QStringLiteral("slotReView")));
        p.answerInt(9);
        w->actEdgeLimitCustom->trigger();
        QCOMPARE(st()->getInt(VIEW_LIMIT_EDGE), 9);
        QVERIFY(f->takeCalls().contains(QStringLiteral("slotReView")));
        // No limit is stored as -1.
        w->actEdgeLimitNone->trigger();
        QCOMPARE(st()->getInt(VIEW_LIMIT_EDGE), -1);

        // Custom thumbnail sides 8 to 1024; a cancelled or refused size still squares them.
        p.answerInt(96);
        w->actThumbSizeCustom->trigger();
        QCOMPARE(st()->getInt(VIEW_THUMBNAIL_SIZE_W), 96);
        QCOMPARE(st()->getInt(VIEW_THUMBNAIL_SIZE_H), 96);
        QCOMPARE(w->menuThumbSize->title(), QStringLiteral("Thumbnail Size (96x96)"));
        QVERIFY(f->takeCalls().contains(QStringLiteral("slotViewThumbSize 96x96")));
        // Makes the stored size uneven, 96 by 50. The 5000 that follows is over the largest side
        // and refused, yet the height is set back to 96.
        st()->setInt(VIEW_THUMBNAIL_SIZE_H, 50);
        p.answerInt(5000);
        w->actThumbSizeCustom->trigger();
        QCOMPARE(st()->getInt(VIEW_THUMBNAIL_SIZE_W), 96);
        QCOMPARE(st()->getInt(VIEW_THUMBNAIL_SIZE_H), 96);

        // Inverse toggled twice ends equal to the check state and re-sorts each time.
        const bool start = st()->getBool(VIEW_NODE_COMP_INV_ORDER);
        f->takeCalls();
        w->actViewNodeCompInverse->trigger();
        w->actViewNodeCompInverse->trigger();
        QCOMPARE(st()->getBool(VIEW_NODE_COMP_INV_ORDER), w->actViewNodeCompInverse->isChecked());
        QCOMPARE(st()->getBool(VIEW_NODE_COMP_INV_ORDER), start);
        QCOMPARE(f->takeCalls().count(QStringLiteral("slotViewNodeComp")), 2);

        // Data info off hides the label and hands the count text to the frame.
        w->actViewInfo->setChecked(true);
        // The slot is called with the new state, so the label must go and the setting must follow
        // it.
        w->slotViewInfo(false);
        QVERIFY(!st()->getBool(ALWAYS_VIEW_DATA_INFO));
        QVERIFY(w->lblDataInfo->isHidden());
    }

    // Clear All reaches the other frames in list order, then the current one; the
    // results clear empties a visible query list, the cache clear never does.
    void clearCommands() {
        QWidget query;
        int removed = 0;
        // The hooks stand in for the query list, which is another window. They refer to locals of
        // this test and are therefore removed again at its end.
        DialogHooks hooks;
        hooks.queryInstance = [&] { return &query; };
        hooks.hasQuery = [] { return true; };
        hooks.removeAllQueryPaths = [&] { ++removed; };
        DialogHooks::install(hooks);
        auto w = makeWindow();
        w->changeMode(1);
        for (int i = 0; i < w->lFrms.size(); ++i)
            if (FakeFrame *f = fake(w.get(), i)) f->takeCalls();
        QStringList order;
        // Fills order with the indexes of the frames that got the call, and checks that each one
        // had its sub windows put away before. It takes the recorded calls, so the next use sees
        // only the next command.
        auto collect = [&](const QString &what) {
            order.clear();
            for (int i = 0; i < w->lFrms.size(); ++i) {
                FakeFrame *f = fake(w.get(), i);
                if (!f) continue;
                const QStringList c = f->takeCalls();
                const int d = c.indexOf(QStringLiteral("deactivateSubWindows"));
                const int op = c.indexOf(what);
                if (op >= 0) {
                    QVERIFY(d >= 0 && d < op);
                    order << QString::number(i);
                }
            }
        };
        query.show();
        w->slotFileClearAll();
        collect(QStringLiteral("slotInit"));
        QCOMPARE(order.size(), int(w->lFrms.size() - w->lFrms.count(nullptr)));
        QCOMPARE(removed, 1);
        w->slotFileClearCache();
        collect(QStringLiteral("slotClearCache"));
        // Clear Cache goes to the current frame alone, here index 1.
        QCOMPARE(order, QStringList{"1"});
        QCOMPARE(removed, 1);
        // With the query list hidden the same clear reaches the frame but leaves the queries, so
        // the count stays at 1.
        query.hide();
        w->slotFileClear();
        collect(QStringLiteral("slotInit"));
        QCOMPARE(order, QStringList{"1"});
        QCOMPARE(removed, 1);
        DialogHooks::install(DialogHooks());
    }

    // initOrder tells when each fake was cleared. Going through the frames in list order, the
    // numbers must rise, and the current frame at index 1 must have the highest one.
    void clearAllCurrentLast() {
        auto w = makeWindow();
        w->changeMode(1);
        w->slotFileClearAll();
        int last = -1;
        for (int i = 0; i < w->lFrms.size(); ++i)
            if (FakeFrame *f = fake(w.get(), i); f && i != 1) {
                QVERIFY(f->initOrder > last || last < 0);
                QVERIFY(f->initOrder < fake(w.get(), 1)->initOrder);
                last = f->initOrder;
            }
        // Fails if the loop met no other frame, in which case nothing would have been compared.
        QVERIFY(last >= 0);
    }

    void resultLists() {
        auto w = makeWindow();
        ScriptedPrompter p;
        // A list that cannot be written is reported with its name.
        const QString bad = tmp.filePath(QStringLiteral("no-such-dir/out.csv"));
        p.answerPath(bad);
        w->slotFileSimResult();
        QCOMPARE(p.last().title, QStringLiteral("Failed save file"));
        QCOMPARE(p.last().text, QStringLiteral("Failed save file, ") + bad);
        // The menus are open again after a failure as well; a lock left behind would make the
        // window unusable.
        QVERIFY(!w->isMenuLocked());
        // Judge Similar without a similar-answer file still writes the histogram.
        const QString result = tmp.filePath(QStringLiteral("judge-result.csv"));
        const QString right = tmp.filePath(QStringLiteral("judge-right.csv"));
        const QString out = tmp.filePath(QStringLiteral("judge-out.csv"));
        // Two result pairs, of which the list of right answers names the first. The sum line is
        // therefore 1 right, 0 similar, 1 other, 2 in all.
        QVERIFY(testutil::writeFile(result, "/a/1.jpg,/a/2.jpg,0.95\n/a/3.jpg,/a/4.jpg,0.42\n"));
        QVERIFY(testutil::writeFile(right, "/a/1.jpg,/a/2.jpg\n"));
        p.calls.clear();
        // The dialogs are answered in the order they come: output file, result, right answers,
        // similar answers. The last answer is empty, which means that there is no such list.
        p.answerPath(out);
        p.answerPath(result);
        p.answerPath(right);
        p.answerPath(QString());
        w->slotFileJudgeSim();
        QCOMPARE(p.count(QStringLiteral("information")), 0);
        const QString text = QString::fromLocal8Bit(testutil::readFile(out));
        QVERIFY2(text.startsWith(QStringLiteral("range,right,simi,oth,sum")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("sum,1,0,1,2")), qPrintable(text));
        // Cancel on the result dialog writes nothing.
        QFile::remove(out);
        // The output file is chosen first and the result then cancelled, so the output must not
        // have been created by that time.
        p.answerPath(out);
        p.answerPath(QString());
        w->slotFileJudgeSim();
        QVERIFY(!QFile::exists(out));
    }

    // The manual: the desktop opener for no browser or the Windows one; another browser
    // gets its own arguments first and the path last, as an argument list.
    void helpManual_data() {
        QTest::addColumn<QString>("browser");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("started"); // empty: opened as URL
        QTest::newRow("none") << "" << QStringList{} << QStringList{};
        QTest::newRow("rundll32") << "rundll32" << QStringList{"x"} << QStringList{};
        // A list of one empty string means no arguments and must not hand the browser an empty
        // one.
        QTest::newRow("one empty argument") << "firefox" << QStringList{""} << QStringList{"firefox", "@PATH"};
        // Spaces and shell characters come through unchanged as single words, because the program
        // is started with an argument list and no shell reads it.
        QTest::newRow("browser with arguments")
            << "/opt/b; rm -rf ~" << QStringList{"--new-window", "a b"}
            << QStringList{"/opt/b; rm -rf ~", "--new-window", "a b", "@PATH"};
    }
    void helpManual() {
        QFETCH(QString, browser);
        QFETCH(QStringList, args);
        QFETCH(QStringList, started);
        const QString bin = tmp.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin + "/doc");
        // The manual has to exist under BIN_DIR; otherwise the slot reports it as not found and
        // starts nothing.
        QVERIFY(testutil::writeFile(bin + "/doc/index.html", "<html></html>"));
        st()->setString(BIN_DIR, bin);
        st()->setString(BROWSER_PATH, browser);
        st()->setStringList(BROWSER_ARG_LIST, args);
        auto w = makeWindow();
        ScriptedPrompter p;
        w->slotHelpDocHtml();
        const QString path = bin + "/doc/index.html";
        if (started.isEmpty()) {
            QCOMPARE(p.openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
            QVERIFY(p.started.isEmpty());
        } else {
            // Puts the real path in for the placeholder, as the folder is known only at run time.
            started.replaceInStrings(QStringLiteral("@PATH"), path);
            QCOMPARE(p.started, QList<QStringList>{started});
            QVERIFY(p.openedUrls.isEmpty());
        }
    }

    // A desktop without an opener (no xdg-open) or a browser that does not start: the status bar
    // says so instead of nothing happening.
    void helpWithoutOpener_data() {
        QTest::addColumn<QString>("browser");
        QTest::addColumn<QString>("file");
        QTest::newRow("manual, no opener") << "" << "doc/index.html";
        QTest::newRow("manual, browser fails") << "no-such-browser" << "doc/index.html";
        QTest::newRow("licence, no opener") << "" << "license_LGPL.txt";
    }
    void helpWithoutOpener() {
        QFETCH(QString, browser);
        QFETCH(QString, file);
        const QString bin = tmp.filePath(QStringLiteral("bin-no-opener"));
        QDir().mkpath(bin + "/doc");
        QVERIFY(testutil::writeFile(bin + "/" + file, "x"));
        st()->setString(BIN_DIR, bin);
        st()->setString(BROWSER_PATH, browser);
        st()->setStringList(BROWSER_ARG_LIST, {});
        auto w = makeWindow();
        ScriptedPrompter p;
        // Both ways of opening fail, whichever the row uses.
        p.openUrlResult = false;
        p.startResult = false;
        if (file.startsWith(QLatin1String("doc")))
            w->slotHelpDocHtml();
        else
            w->slotHelpDocLicenseLGPL();
        // One attempt was made. A browser that does not start is not followed by a second try with
        // the desktop opener.
        QCOMPARE(p.openedUrls.size() + p.started.size(), 1);
        const QString text = w->statusBar()->currentMessage();
        QVERIFY2(text.contains(browser.isEmpty() ? bin + "/" + file : browser), qPrintable(text));
    }

    // The program folder is empty at first, so both help entries report a missing file: the manual
    // by its relative name, a licence by its full path. Once a licence file is there, it is opened
    // as a URL.
    void helpMissingAndVersion() {
        const QString bin = tmp.filePath(QStringLiteral("empty-bin"));
        QDir().mkpath(bin);
        st()->setString(BIN_DIR, bin);
        auto w = makeWindow();
        ScriptedPrompter p;
        w->slotHelpDocHtml();
        QCOMPARE(p.last().title, QStringLiteral("Help"));
        QCOMPARE(p.last().text, QStringLiteral("Not Found doc/index.html"));
        w->slotHelpDocLicenseLGPL();
        QCOMPARE(p.last().text, QStringLiteral("Not Found ") + bin + "/license_LGPL.txt");
        QVERIFY(p.openedUrls.isEmpty() && p.started.isEmpty());
        QVERIFY(testutil::writeFile(bin + "/license_OpenCV.txt", "x"));
        w->slotHelpDocLicenseOpenCV();
        QCOMPARE(p.openedUrls, QList<QUrl>{QUrl::fromLocalFile(bin + "/license_OpenCV.txt")});
        w->slotHelpVersion();
        QCOMPARE(p.last().title, QStringLiteral("Version Infomation"));
        QCOMPARE(p.last().text, QStringLiteral("Tavo (%1bit) Version %2")
                                    .arg(int(sizeof(void *) * 8))
                                    .arg(st()->getString(VERSION)));
    }

    void optionNumbers() {
        auto w = makeWindow();
        ScriptedPrompter p;
        p.answerInt(2048);
        w->slotOptAppSize();
        // 2048 megabytes are 2147483648 bytes, one more than a signed 32-bit int can hold, so the
        // value must be computed and stored in 64 bits.
        QCOMPARE(st()->getULongLong(APP_MAX_SIZE), 2147483648ULL);
        const int threads = st()->getInt(N_THREAD);
        // Zero threads is refused and the old number kept, while for the last option below 0 is a
        // valid value.
        p.answerInt(0);
        w->slotOptNThread();
        QCOMPARE(st()->getInt(N_THREAD), threads);
        p.answerInt(3);
        w->slotOptNThread();
        QCOMPARE(st()->getInt(N_THREAD), 3);
        QVERIFY(w->actOptNThread->text().contains(QStringLiteral("(3)")));
        p.answerInt(0);
        w->slotOptNNEMax();
        QCOMPARE(st()->getInt(NE_MAX), 0);
    }

    // The entries go to the desktop's trash, each with a record of where it was.
    void clearDustbox() {
        const testutil::ScratchDesktop &desk = *desktop;
        const QString d = tmp.filePath(QStringLiteral("dust-clear"));
        QVERIFY(makeDustDir(d));
        st()->setString(DUST_PATH, d);
        auto w = makeWindow();
        ScriptedPrompter p;
        int undos = 0;
        // Something to undo, so the checks can tell whether the undo stack survived.
        QVERIFY(CmdMng::push(new CountingCmd(&undos)));
        // Empty: no question, undo kept.
        w->slotOptClearDust(true);
        QVERIFY(p.calls.isEmpty());
        QVERIFY(CmdMng::canUndo());
        // Two folders and five files; a planted link's target stays.
        const QString outside = tmp.filePath(QStringLiteral("precious"));
        QDir().mkpath(outside);
        QVERIFY(testutil::writeFile(outside + "/keep.txt", "keep"));
        QDir().mkpath(d + "/f1/sub");
        QDir().mkpath(d + "/f2");
        // A link inside a dust folder that points to a folder elsewhere. Emptying must move the
        // link itself and not follow it, or the file behind it would go too.
        QVERIFY(QFile::link(outside, d + "/f1/sub/link"));
        for (int i = 0; i < 5; ++i) QVERIFY(testutil::writeFile(d + QStringLiteral("/file%1.jpg").arg(i), "x"));
        p.answerButton(QMessageBox::Cancel);
        w->slotOptClearDust(true);
        QVERIFY(QFile::exists(d + "/file0.jpg"));
        QVERIFY(CmdMng::canUndo());
        const QString text = p.last().text;
        // The question names the first three entries, folders before files, and then the total of
        // 2 folders and 5 files. The trailing word "dirs" counts files as well.
        QCOMPARE(text, QStringLiteral("Delete follow path, OK ?\n%1/f1\n%1/f2\n%1/file0.jpg\n... and more (7 dirs)").arg(d));
        p.answerButton(QMessageBox::Ok);
        w->slotOptClearDust(true);
        // Hidden entries are listed too, so this shows that nothing but the marker remains. It has
        // to stay, or the folder would no longer count as a dust folder.
        QVERIFY(QDir(d).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
                QStringList{QLatin1String(DUST_MARKER_NAME)});
        QVERIFY(QFile::exists(outside + "/keep.txt"));
        // The undo stack is dropped together with the files, and the menu entry is disabled at
        // once.
        QVERIFY(!CmdMng::canUndo());
        QVERIFY(!w->actEditUndo->isEnabled());
        const QStringList trashed = QDir(desk.trashFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(trashed, (QStringList{"f1", "f2", "file0.jpg", "file1.jpg", "file2.jpg", "file3.jpg", "file4.jpg"}));
        QVERIFY(QFileInfo(desk.trashFiles() + "/f1/sub/link").isSymLink());
        QCOMPARE(desk.trashedFrom("file3.jpg"), d + "/file3.jpg");
    }

    // Abort Delete stops between entries: what is left stays, the undo stack is emptied anyway.
    void clearDustboxCancelled() {
        const QString d = tmp.filePath(QStringLiteral("dust-cancel"));
        QVERIFY(makeDustDir(d));
        // 200 folders with ten files each take long enough for the cancel to arrive while entries
        // are left.
        for (int g = 0; g < 200; ++g) {
            QDir().mkpath(d + QStringLiteral("/g%1").arg(g));
            for (int f = 0; f < 10; ++f)
                testutil::writeFile(d + QStringLiteral("/g%1/f%2.jpg").arg(g).arg(f), "x");
        }
        st()->setString(DUST_PATH, d);
        auto w = makeWindow();
        w->show();
        int undos = 0;
        QVERIFY(CmdMng::push(new CountingCmd(&undos)));
        ScriptedPrompter p;
        p.answerButton(QMessageBox::Ok);
        bool cancelled = false;
        // The timer fires as soon as the slot lets events run, which is when its progress dialog
        // exists. The dialog is found as a child of the window, and its one push button is the
        // cancel button.
        QTimer::singleShot(0, w.get(), [&] {
            if (auto *dlg = w->findChild<QProgressDialog *>())
                if (auto *button = dlg->findChild<QPushButton *>()) {
                    button->click();
                    cancelled = true;
                }
        });
        w->slotOptClearDust(true);
        QVERIFY(cancelled);
        const int left = int(QDir(d).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
        QVERIFY2(left > 0, "the cancel came too late to leave anything");
        // The marker survives a stopped run too, so the rest can be emptied later.
        QVERIFY(isMarkedDustDir(d));
        QVERIFY(!CmdMng::canUndo());
    }

    // Turning "Clear Dustbox At End" on warns only when the dust holds files: its own marker is
    // not one of them.
    void clearAtEndWarnsWhenDustHoldsFiles() {
        const QString d = tmp.filePath(QStringLiteral("dust-at-end"));
        QVERIFY(makeDustDir(d));
        // A folder without files does not count as content, so the first call must not warn.
        QVERIFY(QDir().mkpath(d + "/empty-folder"));
        st()->setString(DUST_PATH, d);
        auto w = makeWindow();
        ScriptedPrompter p;
        w->slotOptClearDustAtEnd(true);
        QVERIFY(p.calls.isEmpty());
        // The file lies one level down; the check has to look into subfolders to find it.
        QVERIFY(testutil::writeFile(d + "/empty-folder/x.jpg", "x"));
        p.answerButton(QMessageBox::Ok);
        w->slotOptClearDustAtEnd(true);
        QCOMPARE(p.calls.size(), 1);
        QCOMPARE(p.last().kind, QStringLiteral("warning"));
        QCOMPARE(p.last().title, QStringLiteral("not Empty"));
    }

    // The dust folder is emptied as a whole, so the home, root and temporary folders are refused
    // outright. Another folder that holds files is taken only after a confirmation, and Cancel
    // keeps the old path.
    void setDustPathRefusesHome() {
        auto w = makeWindow();
        ScriptedPrompter p;
        const QString before = st()->getString(DUST_PATH);
        for (const QString &bad : {QDir::homePath(), QDir::rootPath(), QDir::tempPath()}) {
            p.answerPath(bad);
            w->slotOptSetDustPath();
            QCOMPARE(st()->getString(DUST_PATH), before);
            QCOMPARE(p.last().kind, QStringLiteral("warning"));
        }
        // A folder with files needs an explicit OK.
        const QString full = tmp.filePath(QStringLiteral("full-dust"));
        QDir().mkpath(full);
        QVERIFY(testutil::writeFile(full + "/photo.jpg", "x"));
        p.answerPath(full);
        p.answerButton(QMessageBox::Cancel);
        w->slotOptSetDustPath();
        QCOMPARE(st()->getString(DUST_PATH), before);
        p.answerPath(full);
        p.answerButton(QMessageBox::Ok);
        w->slotOptSetDustPath();
        QCOMPARE(st()->getString(DUST_PATH), full);
        // The second setting holds the same path without its leading slash.
        QCOMPARE(st()->getString(DRIVE_DUST_PATH), full.mid(1));
        // The folder was marked when it was accepted, so emptying it works from now on.
        QVERIFY(isMarkedDustDir(full));
    }

    // Changing the cache path moves the existing tree along, nested folders included, and the
    // block file is gone from the old place. The target exists already and is empty.
    void cachePathMovesTree() {
        const QString old = tmp.filePath(QStringLiteral("cache-old"));
        const QString neu = tmp.filePath(QStringLiteral("cache-new"));
        QDir().mkpath(old + "/blocks/7");
        QDir().mkpath(neu);
        QVERIFY(testutil::writeFile(old + "/index.dat", "top"));
        QVERIFY(testutil::writeFile(old + "/blocks/7/b0", "block"));
        st()->setString(CACHE_MEM_PATH, old);
        auto w = makeWindow();
        ScriptedPrompter p;
        p.answerPath(neu);
        w->slotOptCachePath();
        QCOMPARE(st()->getString(CACHE_MEM_PATH), neu);
        QCOMPARE(testutil::readFile(neu + "/blocks/7/b0"), QByteArray("block"));
        QCOMPARE(testutil::readFile(neu + "/index.dat"), QByteArray("top"));
        QVERIFY(!QFile::exists(old + "/blocks/7/b0"));
        // A target inside the cache itself is refused and the path stays.
        QDir().mkpath(neu + "/inner");
        p.answerPath(neu + "/inner");
        w->slotOptCachePath();
        QCOMPARE(st()->getString(CACHE_MEM_PATH), neu);
        QCOMPARE(p.last().kind, QStringLiteral("information"));
    }

    void defaultOption() {
        // Two modes in swapped order, unlike the default list, so a rebuilt mode list can be
        // recognised by its size.
        st()->setStringList(FRM_MODE_LIST, {"BIN_GROUP", "BIN_FILE"});
        auto w = makeWindow();
        QCOMPARE(w->lModeActions.size(), 2);
        ScriptedPrompter p;
        st()->setInt(N_THREAD, 5);
        p.answerButton(QMessageBox::Cancel);
        w->slotOptDefault();
        QCOMPARE(st()->getInt(N_THREAD), 5);
        QCOMPARE(w->lModeActions.size(), 2);
        int undos = 0;
        QVERIFY(CmdMng::push(new CountingCmd(&undos)));
        // Taken before the reset. The two old frames must be destroyed, which the guarded pointer
        // shows for the first of them and the counter for both.
        const int destroyed = *FakeFrame::destroyedCounter();
        QPointer<Frm> oldFrame = w->lFrms.value(0);
        p.answerButton(QMessageBox::Ok);
        w->slotOptDefault();
        QVERIFY(!oldFrame);
        QVERIFY(*FakeFrame::destroyedCounter() >= destroyed + 2);
        QCOMPARE(st()->getInt(N_THREAD), 1);
        // The default mode list is back with its six entries, and the window has built frames for
        // it while open.
        QCOMPARE(w->lModeActions.size(), 6);
        QCOMPARE(w->iMode, 0);
        QVERIFY(w->currentFrame());
        // The old frames are gone, so the commands made with them cannot stay on the undo stack.
        QVERIFY(!CmdMng::canUndo());
    }

    // Plays several loads in a row on one window, so the recent list and the number of loads carry
    // over from step to step.
    void loadFlows() {
        auto w = makeWindow();
        FakeFrame *f = fake(w.get(), 0);
        const QString group = touch(QStringLiteral("g.bg.tavo"));
        ScriptedPrompter p;
        // Edited result, Cancel: nothing is asked further.
        f->bEdit = true;
        p.answerButton(QMessageBox::Cancel);
        w->slotFileLoad();
        QCOMPARE(p.calls.size(), 1);
        QCOMPARE(p.calls.first().kind, QStringLiteral("critical"));
        QCOMPARE(p.calls.first().title, QStringLiteral("Load"));
        QVERIFY(f->loaded.isEmpty());
        // OK, then a group file: it goes to the current (Bin file) frame.
        p.answerButton(QMessageBox::Ok);
        p.answerPath(group);
        // Drops earlier calls, so the order checked below belongs to this load.
        f->takeCalls();
        w->slotFileLoad();
        QCOMPARE(f->loaded, QStringList{group});
        // Loading through the dialog does not look at the suffix: a Bin group file goes to the
        // frame in front. Only the recent entry at the end of the test switches the mode first.
        QCOMPARE(w->iMode, 0);
        QVERIFY(f->calls.indexOf("slotLoadAdd") < f->calls.indexOf("slotReView"));
        QCOMPARE(st()->getStringList(RECENT_FILE_LIST), QStringList{group});
        QCOMPARE(w->strLastDir, tmp.path());
        // A failed load does not enter the recent list.
        f->bEdit = false;
        f->loadResult = false;
        const QString other = touch(QStringLiteral("o.bf.tavo"));
        p.answerPath(other);
        w->slotFileLoad();
        QCOMPARE(st()->getStringList(RECENT_FILE_LIST), QStringList{group});
        // A missing file is not loaded.
        p.answerPath(tmp.filePath("missing.bf.tavo"));
        w->slotFileLoad();
        // Two loads so far, the group file and the one that failed. The missing file never reached
        // the frame.
        QCOMPARE(f->loaded.size(), 2);
        // The recent entry switches to the group mode first.
        w->slotFileRecentFile(w->lRecentFileActions.first());
        QCOMPARE(w->iMode, 3);
        QCOMPARE(fake(w.get(), 3)->loaded, QStringList{group});
    }

    // The newest entry is a Bin group file, so the window switches to index 3 before loading.
    // Target type 2 with a stored query path makes the search run as well, after the rows are
    // shown.
    void autoLoadReloadsTheMostRecentFile() {
        const QString group = touch(QStringLiteral("auto.bg.tavo"));
        st()->setStringList(RECENT_FILE_LIST, {group, touch(QStringLiteral("older.bf.tavo"))});
        st()->setInt(COMP_TYPE, 2);
        st()->setStringList(QUERY_PATH_LIST, {QStringLiteral("/q/one.jpg")});
        auto w = makeWindow();
        w->autoLoad();
        QCOMPARE(w->iMode, 3);
        FakeFrame *f = fake(w.get(), 3);
        QCOMPARE(f->loaded, QStringList{group});
        QVERIFY(f->calls.indexOf("slotReView") < f->calls.indexOf("slotSearchQuery"));
    }

    void addAsksForAFolder() {
        auto w = makeWindow();
        FakeFrame *f = fake(w.get(), 0);
        ScriptedPrompter p;
        p.answerPath(QString());
        w->slotFileAdd();
        QVERIFY(f->targets.isEmpty());
        p.answerPath(tmp.path());
        w->slotFileAdd();
        QCOMPARE(p.calls.last().title, QStringLiteral("Select Directory"));
        QCOMPARE(f->targets, QList<QStringList>{QStringList{tmp.path()}});
        QCOMPARE(w->lLastTargets, QStringList{tmp.path()});
        // The add started a job in the fake; the test waits for its end before the window is
        // destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(!f->isRunning(), 30000);
    }

    void recentList() {
        auto w = makeWindow();
        QStringList names;
        // Nine files for a list that keeps eight by default, so the ninth pushes out the first one
        // added.
        for (int i = 0; i < 9; ++i)
            names << touch(QStringLiteral("r%1.bf.tavo").arg(i));
        for (int i = 0; i < 8; ++i)
            w->addRecentFile(names.at(i));
        QCOMPARE(st()->getStringList(RECENT_FILE_LIST).size(), 8);
        w->addRecentFile(names.at(8));
        QStringList l = st()->getStringList(RECENT_FILE_LIST);
        QCOMPARE(l.size(), 8);
        QCOMPARE(l.first(), names.at(8));
        QVERIFY(!l.contains(names.at(0)));
        // A file that is already listed moves to the front and is not entered twice.
        w->addRecentFile(names.at(4));
        l = st()->getStringList(RECENT_FILE_LIST);
        QCOMPARE(l.size(), 8);
        QCOMPARE(l.first(), names.at(4));
        QCOMPARE(l.count(names.at(4)), 1);
        // A negative maximum keeps nothing and does not hang.
        st()->setInt(RECENT_FILE_MAX, -5);
        w->addRecentFile(names.at(1));
        QVERIFY(st()->getStringList(RECENT_FILE_LIST).isEmpty());
    }

    void recentEntryWithMissingMiddleFile() {
        const QString a = touch(QStringLiteral("a.bf.tavo")), c = touch(QStringLiteral("c.bf.tavo"));
        const QString b = tmp.filePath(QStringLiteral("b-missing.bf.tavo"));
        // The menu leaves out the missing b, so its second entry shows c, the third one stored.
        // The entry must carry its own path, as going by position in the stored list would load b.
        st()->setStringList(RECENT_FILE_LIST, {a, b, c});
        auto w = makeWindow();
        QCOMPARE(w->lRecentFileActions.at(1)->text(), QStringLiteral("c.bf.tavo"));
        // The second entry shows c, so it loads c.
        w->slotFileRecentFile(w->lRecentFileActions.at(1));
        QCOMPARE(fake(w.get(), 0)->loaded, QStringList{c});
        QCOMPARE(st()->getStringList(RECENT_FILE_LIST).first(), c);
    }

    void drops() {
        auto w = makeWindow();
        w->show();
        FakeFrame *f = fake(w.get(), 0);
        ScriptedPrompter p;
        // Sends the enter event first, as a real drag does, and gives up when that is refused. The
        // result tells whether the drop itself was accepted.
        auto drop = [&](const QList<QUrl> &urls) {
            QMimeData mime;
            mime.setUrls(urls);
            // A drop reaches the widget that accepted the drag's entry.
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w.get(), &enter);
            if (!enter.isAccepted()) return false;
            QDropEvent ev(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w.get(), &ev);
            return ev.isAccepted();
        };
        // Only local files count.
        QVERIFY(drop({QUrl(QStringLiteral("https://example.org/a.jpg"))}));
        QVERIFY(f->targets.isEmpty());
        // One data file with an upper-case suffix is loaded in its own mode.
        const QString data = touch(QStringLiteral("D.BG.TAVO"));
        const QString data2 = touch(QStringLiteral("e.bf.tavo"));
        // The name is recognised as a data file in spite of its capitals, but the search for the
        // mode keeps to the case, so the Bin file frame stays current and does the loading.
        drop({QUrl::fromLocalFile(data)});
        QCOMPARE(f->loaded, QStringList{data});
        QCOMPARE(st()->getStringList(RECENT_FILE_LIST).first(), data);
        // Two data files are targets.
        st()->setInt(COMP_TYPE, 2);
        drop({QUrl::fromLocalFile(data), QUrl::fromLocalFile(data2)});
        QCOMPARE(f->targets, QList<QStringList>{(QStringList{data, data2})});
        QCOMPARE(st()->getInt(COMP_TYPE), 1);
        QVERIFY(w->actTargetSelf->isChecked());
        // While the job holds the menus, drops are refused.
        QVERIFY(w->isMenuLocked());
        drop({QUrl::fromLocalFile(tmp.path())});
        QCOMPARE(p.count("information"), 1);
        QCOMPARE(p.calls.last().title, QStringLiteral("Reject"));
        QCOMPARE(f->targets.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w->isMenuLocked(), 30000);
    }

    // ------------------------------------------------------------ menus

    void fileMenuWithoutDebug() {
        st()->setBool(DDEBUG, false);
        const QString a = touch(QStringLiteral("m1.bf.tavo"));
        st()->setStringList(RECENT_FILE_LIST, {a});
        auto w = makeWindow();
        QStringList expected = {"&Load", "&Save", "Save As Name", "--", "m1.bf.tavo"};
        // The menu makes one entry per possible recent file, eight by default. One is used; the
        // other seven are hidden entries without text.
        for (int i = 0; i < 7; ++i)
            expected << QString();
        expected << "Clear Recent Files"
                 << "--"
                 << "&Add"
                 << "--"
                 << "&Clear"
                 << "Clear All";
        QCOMPARE(actionTexts(w->menuFile), expected);
        QCOMPARE(w->menuOption->actions().first(), w->actOptSetUnionDust);
        QCOMPARE(actionTexts(w->menuBar()->findChild<QMenu *>() ? w->menuSearch : w->menuSearch).last(),
                 QStringLiteral("E&xit"));
        QStringList bar;
        for (QAction *m : w->menuBar()->actions())
            bar << m->text();
        QCOMPARE(bar, (QStringList{"&Search", "&File", "&Edit", "&View", "&Option", "&Window", "&Help"}));
    }

    // With the debug option the single "Save As Name" becomes a submenu, the result lists appear,
    // and the Option menu starts with another entry.
    void fileMenuWithDebug() {
        st()->setBool(DDEBUG, true);
        auto w = makeWindow();
        const QStringList t = actionTexts(w->menuFile);
        QCOMPARE(t.at(2), QStringLiteral("[Save As ...]"));
        QVERIFY(t.contains("Similar Result"));
        QCOMPARE(w->menuOption->actions().first(), w->actOptNNEMax);
    }

    // The default settings give three toolbars, hidden until the user turns them on, in the order
    // they were made. A drop-down stands in a toolbar as its menu's action.
    void defaultToolbars() {
        auto w = makeWindow();
        const QList<QToolBar *> bars = w->findChildren<QToolBar *>();
        QStringList names;
        for (QToolBar *b : bars) {
            names << b->objectName();
            QVERIFY(!b->isVisible());
        }
        QCOMPARE(names, (QStringList{"System", "Mode Bin", "Mode OpenCV"}));
        QCOMPARE(bars.at(0)->actions().size(), 6);
        QCOMPARE(bars.at(0)->actions().at(0), w->actFileSave);
        QVERIFY(bars.at(0)->actions().at(1)->isSeparator());
        QCOMPARE(bars.at(0)->actions().at(5), w->actEditNodeZip);
        QVERIFY(w->menuTBViewSimType);
        QCOMPARE(bars.at(1)->actions(), QList<QAction *>{w->menuTBViewSimType->menuAction()});
        QCOMPARE(bars.at(2)->actions(),
                 (QList<QAction *>{w->actViewSimValLimitLow, w->actViewSimValLimitEdge}));
        QCOMPARE(w->menuToolbar->actions().size(), 3);
    }

    void toolbarNamesAndLabels() {
        st()->setStringList(TOOLBAR_USER0_ID, {"FILE_SAVE", "file_save", "--", "EDIT_UNDO", "MODE"});
        // Labels belong to the names by position: none for FILE_SAVE, "x" for its repetition, "y"
        // for the separator and "U" for the undo entry. "MODE" has no label left.
        st()->setStringList(TOOLBAR_USER0_LBL, {"", "x", "y", "U"});
        st()->setStringList(TOOLBAR_USER1_ID, {"MODE", "VIEW_SIM_TYPE"});
        auto w = makeWindow();
        QToolBar *user0 = w->findChild<QToolBar *>(QStringLiteral("User0"));
        QToolBar *user1 = w->findChild<QToolBar *>(QStringLiteral("User1"));
        QVERIFY(user0 && user1);
        const QList<QAction *> a = user0->actions();
        // Five names give four actions: "file_save" means the same command as the first name
        // whatever its case, and is dropped as a repetition.
        QCOMPARE(a.size(), 4);
        QCOMPARE(a.at(0), w->actFileSave);
        QVERIFY(a.at(1)->isSeparator());
        QCOMPARE(a.at(2)->text(), QStringLiteral("U"));
        // A label needs an action of its own, since renaming the shared one would change the Edit
        // menu too.
        QVERIFY(a.at(2) != w->actEditUndo);
        QVERIFY(w->menuTBMatchMode);
        QCOMPARE(a.at(3), w->menuTBMatchMode->menuAction());
        // Both toolbars show the same drop-down, so the mode's title has to be kept up to date in
        // one place only.
        QCOMPARE(user1->actions().at(0), w->menuTBMatchMode->menuAction());
        QCOMPARE(user1->actions().at(1), w->menuTBViewSimType->menuAction());
        // The drop-down holds the very mode entries, in order, titled by the current mode.
        QCOMPARE(w->menuTBMatchMode->actions().first(), w->lModeActions.first());
        QCOMPARE(w->menuTBMatchMode->title(), w->lModeCaptions.at(0));
        w->changeMode(3);
        QCOMPARE(w->menuTBMatchMode->title(), w->lModeCaptions.at(3));
        // The labelled undo copy works while the menu entry is disabled.
        int undos = 0;
        QVERIFY(CmdMng::push(new CountingCmd(&undos)));
        w->actEditUndo->setEnabled(false);
        QVERIFY(a.at(2)->isEnabled());
        a.at(2)->trigger();
        QCOMPARE(undos, 1);
    }

    void recentFileActions_data() {
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("existing");
        QTest::addColumn<bool>("firstMissing");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("stored");
        // With a maximum of 0 no entries are made, but the stored list is left as it is.
        QTest::newRow("max 0") << 0 << 3 << false << 0 << 3;
        QTest::newRow("three of eight") << 8 << 3 << false << 3 << 3;
        // Eleven paths go in, one of them missing. Eight entries show, starting with the first
        // existing file, and ten paths are stored once the window is built.
        QTest::newRow("ten, first missing") << 8 << 10 << true << 8 << 10;
        QTest::newRow("max 99 clamped") << 99 << 2 << false << 2 << 2;
    }
    void recentFileActions() {
        QFETCH(int, max);
        QFETCH(int, existing);
        QFETCH(bool, firstMissing);
        QFETCH(int, visible);
        QFETCH(int, stored);
        QStringList list;
        if (firstMissing) list << tmp.filePath(QStringLiteral("gone.bf.tavo"));
        for (int i = 0; i < existing; ++i)
            list << touch(QStringLiteral("e%1.bf.tavo").arg(i));
        st()->setStringList(RECENT_FILE_LIST, list);
        st()->setInt(RECENT_FILE_MAX, max);
        auto w = makeWindow();
        // The number of menu entries follows the setting but is held between 0 and 50, so a wild
        // value such as 99 cannot fill the menu.
        QCOMPARE(w->lRecentFileActions.size(), std::clamp(max, 0, 50));
        int shown = 0;
        for (QAction *a : w->lRecentFileActions)
            shown += a->isVisible();
        QCOMPARE(shown, visible);
        QCOMPARE(st()->getStringList(RECENT_FILE_LIST).size(), stored);
        if (visible > 0) QCOMPARE(w->lRecentFileActions.first()->text(), QStringLiteral("e0.bf.tavo"));
    }

    // No hooks are installed, so there is no query list to show. The calls must do nothing, while
    // the target type and the frame's query information still follow the menu choice.
    void contextMenuAndQueryHooksDoNothingWithoutDialogs() {
        st()->setInt(COMP_TYPE, 2);
        auto w = makeWindow();
        QVERIFY(w->actTargetQuery->isChecked());
        QVERIFY(w->menuContext->actions().isEmpty());
        w->showQueryDialog();
        w->slotSearchTarget(w->actTargetSelf);
        QCOMPARE(st()->getInt(COMP_TYPE), 1);
        QVERIFY(fake(w.get(), 0)->calls.contains("slotDeleteQueryInfo"));
    }

    // With a query list installed: one connection however often it is shown.
    void queryDialogConnectedOnce() {
        QWidget query;
        int connects = 0;
        int searches = 0;
        std::function<void(QStringList)> searchTarget;
        DialogHooks hooks;
        hooks.queryInstance = [&] { return &query; };
        hooks.hasQuery = [] { return true; };
        // Keeps the callback the window hands over, so the test can start a search itself. The
        // connection made here does nothing and only gives the window a valid one to return and
        // remember.
        hooks.connectQuerySearch = [&](QObject *ctx, std::function<void(QStringList)> fn) {
            ++connects;
            searchTarget = std::move(fn);
            return QObject::connect(&query, &QObject::objectNameChanged, ctx, [] {});
        };
        DialogHooks::install(hooks);
        auto w = makeWindow();
        // Shown, hidden and shown again. A second connection would make each later search run
        // twice.
        w->slotSearchTarget(w->actTargetQuery);
        QVERIFY(query.isVisible());
        w->slotSearchTarget(w->actTargetSelf);
        QVERIFY(!query.isVisible());
        w->slotSearchTarget(w->actTargetQuery);
        QCOMPARE(connects, 1);
        QVERIFY(searchTarget);
        FakeFrame *f = fake(w.get(), 0);
        f->takeCalls();
        // Calls the window the way the query list would, with one path to search for.
        searchTarget({QStringLiteral("/q/a.jpg")});
        searches = int(f->calls.count(QStringLiteral("slotSearchQuery")));
        QCOMPARE(searches, 1);
        // The hooks point at locals of this test and must go before those do.
        DialogHooks::install(DialogHooks());
        QVERIFY(DialogHooks::query() == nullptr);
    }

    // The program's own query list: shown for the query target, deleted at close.
    void builtInQueryDialog() {
        DialogHooks::installBuiltIn();
        st()->setInt(COMP_TYPE, 2);
        auto w = makeWindow();
        w->show();
        QVERIFY(DialogHooks::queryExists());
        QVERIFY(DialogHooks::query()->isVisible());
        w->slotSearchTarget(w->actTargetSelf);
        QVERIFY(!DialogHooks::query()->isVisible());
        QVERIFY(w->close());
        QVERIFY(!DialogHooks::queryExists());
        QVERIFY(!DialogHooks::viewerExists());
        DialogHooks::install(DialogHooks());
    }

    // ------------------------------------------------------------ updateMenu

    void menuTexts_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("text");
        QTest::newRow("high 1.0") << int(VIEW_SIM_VAL_LIMIT_HIGH) << QVariant(1.0) << "high"
                                  << "Sim Value Limit High ... (1)";
        QTest::newRow("high 0.8") << int(VIEW_SIM_VAL_LIMIT_HIGH) << QVariant(0.8) << "high"
                                  << "Sim Value Limit High ... (0.8)";
        QTest::newRow("low 0.75") << int(VIEW_SIM_VAL_LIMIT_LOW) << QVariant(0.75) << "low"
                                  << "Sim Value Limit Low ... (0.75)";
        // Both -1 and 0 mean that there is no limit and are shown as "inf".
        QTest::newRow("limit -1") << int(VIEW_LIMIT_EDGE) << QVariant(-1) << "limit"
                                  << "Edge Num Limit (inf)";
        QTest::newRow("limit 0") << int(VIEW_LIMIT_EDGE) << QVariant(0) << "limit"
                                 << "Edge Num Limit (inf)";
        QTest::newRow("limit 1000") << int(VIEW_LIMIT_EDGE) << QVariant(1000) << "limit"
                                    << "Edge Num Limit (1000)";
        QTest::newRow("app 1024") << int(APP_MAX_SIZE) << QVariant(qulonglong(1073741824)) << "app"
                                  << "Max App Size [MB] ... (1024)";
        // One byte short of 1024 megabytes shows as 1023, because the size is cut and not rounded.
        QTest::newRow("app 1023") << int(APP_MAX_SIZE) << QVariant(qulonglong(1073741823)) << "app"
                                  << "Max App Size [MB] ... (1023)";
        QTest::newRow("edge level") << int(VIEW_EDGE_FILTER_LEVEL_VAL) << QVariant(4) << "edgeOver"
                                    << "Over (Lv>=4)";
        QTest::newRow("node threshold") << int(VIEW_NODE_FILTER_LEVEL_VAL) << QVariant(3) << "nodeThreshold"
                                        << "Threshold ... (3)";
        QTest::newRow("edge threshold") << int(VIEW_EDGE_FILTER_LEVEL_VAL) << QVariant(2) << "edgeThreshold"
                                        << "Threshoold ... (2)";
        // Only the width is set; the 32 is the default height.
        QTest::newRow("thumb size") << int(VIEW_THUMBNAIL_SIZE_W) << QVariant(64) << "thumb"
                                    << "Thumbnail Size (64x32)";
        QTest::newRow("inverse order") << int(VIEW_NODE_COMP_INV_ORDER) << QVariant(true) << "compDate"
                                       << "Date (new, old)";
        QTest::newRow("plain order") << int(VIEW_NODE_COMP_INV_ORDER) << QVariant(false) << "compDate"
                                     << "Date (old, new)";
    }
    void menuTexts() {
        QFETCH(int, id);
        QFETCH(QVariant, value);
        QFETCH(QString, which);
        QFETCH(QString, text);
        auto w = makeWindow();
        // The setting has to be written with the setter of its own type, so the type of the row's
        // value decides which one is called. Plain ints are left for the last branch.
        if (value.typeId() == QMetaType::Double)
            st()->setDouble(id, value.toDouble());
        else if (value.typeId() == QMetaType::ULongLong)
            st()->setULongLong(id, value.toULongLong());
        else if (value.typeId() == QMetaType::Bool)
            st()->setBool(id, value.toBool());
        else
            st()->setInt(id, value.toInt());
        w->updateMenu();
        // Collects the texts under the short names the rows use, so one comparison serves each
        // kind of entry.
        const QMap<QString, QString> shown = {
            {"high", w->actViewSimValLimitHigh->text()},
            {"low", w->actViewSimValLimitLow->text()},
            {"limit", w->menuEdgeLimit->title()},
            {"app", w->actOptAppSize->text()},
            {"edgeOver", w->actEdgeLevelFilterOver->text()},
            {"nodeThreshold", w->actViewNodeLevelFilterThreshold->text()},
            {"edgeThreshold", w->actViewEdgeLevelFilterThreshold->text()},
            {"thumb", w->menuThumbSize->title()},
            {"compDate", w->actNodeCompDate->text()},
        };
        QCOMPARE(shown.value(which), text);
    }

    // Before the settings are applied the menus would show values that are about to change. With
    // the flag taken back after the window is built, updateMenu() must leave the text alone.
    void nothingBeforeSettingsApplied() {
        auto w = makeWindow();
        MWTavoBase::resetSettingLoaded();
        const QString before = w->actViewSimValLimitHigh->text();
        st()->setDouble(VIEW_SIM_VAL_LIMIT_HIGH, 0.25);
        w->updateMenu();
        QCOMPARE(w->actViewSimValLimitHigh->text(), before);
    }

    void recentFilesInMenu() {
        const QString a = touch(QStringLiteral("ua.bf.tavo")), c = touch(QStringLiteral("uc.bf.tavo"));
        const QString b = tmp.filePath(QStringLiteral("ub-missing.bf.tavo"));
        auto w = makeWindow();
        st()->setStringList(RECENT_FILE_LIST, {a, b, c});
        w->updateMenu();
        QCOMPARE(w->lRecentFileActions.at(0)->text(), QStringLiteral("ua.bf.tavo"));
        QCOMPARE(w->lRecentFileActions.at(1)->text(), QStringLiteral("uc.bf.tavo"));
        int shown = 0;
        for (QAction *x : w->lRecentFileActions)
            shown += x->isVisible();
        QCOMPARE(shown, 2);
        QVERIFY(w->actFileClearRecentFiles->isVisible());
        // The menu skips the missing file but does not remove it from the stored list; it may be
        // back at the next refresh, for instance on a drive that is mounted again.
        QCOMPARE(st()->getStringList(RECENT_FILE_LIST), (QStringList{a, b, c}));
        st()->setStringList(RECENT_FILE_LIST, {});
        w->updateMenu();
        QVERIFY(!w->actFileClearRecentFiles->isVisible());
    }

    void enabledStatesByMode_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<bool>>(
            "states"); // zip, group filter, file filter, sim menu, feature type, high, edge, file view
        // The order of the states is that of the list built in the test below. The Bin modes have
        // no use for the similarity limits, and the filters for groups and files are open in the
        // matching kind of mode only.
        QTest::newRow("bin file") << 0 << QList<bool>{false, false, true, true, false, false, false, false};
        QTest::newRow("bin group") << 3 << QList<bool>{true, true, false, true, true, false, false, true};
        QTest::newRow("avghash file")
            << 1 << QList<bool>{false, false, true, false, false, true, true, false};
        QTest::newRow("bin file to avghash group")
            << 4 << QList<bool>{true, false, true, false, true, true, true, true};
    }
    void enabledStatesByMode() {
        QFETCH(int, index);
        QFETCH(QList<bool>, states);
        auto w = makeWindow();
        w->changeMode(index);
        // Must stay in the order the rows are written in.
        const QList<bool> got = {
            w->actEditNodeZip->isEnabled(),         w->actSimTypeGroupComplete->isEnabled(),
            w->actSimTypeFileComplete->isEnabled(), w->menuSimType->isEnabled(),
            w->menuGrpSimType->isEnabled(),         w->actViewSimValLimitHigh->isEnabled(),
            w->actViewSimValLimitEdge->isEnabled(), w->actWindowFileView->isEnabled()};
        QCOMPARE(got, states);
    }

    // Each column toggle of the View menu is stored under its own setting and reaches the frame.
    void viewColumnToggles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("setting");
        QTest::newRow("thumb A") << "ThumbNA" << int(VIEW_COL_THUMB_A);
        QTest::newRow("name A") << "NameNA" << int(VIEW_COL_NAME_A);
        QTest::newRow("level A") << "LevelNA" << int(VIEW_COL_LEVEL_A);
        QTest::newRow("thumb B") << "ThumbNB" << int(VIEW_COL_THUMB_B);
        QTest::newRow("name B") << "NameNB" << int(VIEW_COL_NAME_B);
        QTest::newRow("level B") << "LevelNB" << int(VIEW_COL_LEVEL_B);
        QTest::newRow("sim value") << "NameE" << int(VIEW_COL_SIM_VAL);
        QTest::newRow("sim level") << "LevelE" << int(VIEW_COL_SIM_LV);
    }
    void viewColumnToggles() {
        QFETCH(QString, name);
        QFETCH(int, setting);
        // With thumbnails off the two thumbnail entries are disabled, and triggering a disabled
        // action does nothing.
        st()->setBool(VIEW_THUMBNAIL, true);
        auto w = makeWindow();
        QAction *const actions[] = {w->actViewColumnThumbNA, w->actViewColumnNameNA, w->actViewColumnLevelNA,
                                    w->actViewColumnThumbNB, w->actViewColumnNameNB, w->actViewColumnLevelNB,
                                    w->actViewColumnNameE,   w->actViewColumnLevelE};
        const QStringList names = {"ThumbNA", "NameNA", "LevelNA", "ThumbNB", "NameNB", "LevelNB", "NameE", "LevelE"};
        QAction *a = actions[names.indexOf(name)];
        auto *f = static_cast<FakeFrame *>(w->currentFrame());
        QVERIFY(f);
        for (const bool on : {false, true}) {
            // Sets the opposite state first, so the trigger really toggles to the wanted one.
            // Calls caused by this preparation are cleared before the trigger.
            a->setChecked(!on);
            f->columns.clear();
            a->trigger();
            QCOMPARE(a->isChecked(), on);
            QCOMPARE(st()->getBool(setting), on);
            QCOMPARE(f->columns, QStringList{name + ':' + QString::number(on)});
        }
    }

    void thumbnailsOffDisablesThumbEntries() {
        st()->setBool(VIEW_THUMBNAIL, false);
        auto w = makeWindow();
        QVERIFY(!w->actEditReThumb->isEnabled());
        QVERIFY(!w->actViewColumnThumbNA->isEnabled());
        QVERIFY(!w->actViewColumnThumbNB->isEnabled());
        QVERIFY(w->actViewColumnNameNA->isEnabled());
    }

    // ------------------------------------------------------------ status

    void progressSteps_data() {
        // The step is how far the value must move before the text is written again. The rows fit
        // the maximum divided by 200, kept between 1 and 100: 399 gives 1, 400 gives 2, 1000 gives
        // 5 and 100000 still 100. An empty or negative range gives 1.
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("step");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("-5") << -5 << 1;
        QTest::newRow("399") << 399 << 1;
        QTest::newRow("400") << 400 << 2;
        QTest::newRow("1000") << 1000 << 5;
        QTest::newRow("20000") << 20000 << 100;
        QTest::newRow("100000") << 100000 << 100;
    }
    void progressSteps() {
        QFETCH(int, max);
        QFETCH(int, step);
        ProgressLine p;
        p.setRange(0, max);
        QCOMPARE(p.step(), step);
    }

    void progressRewrites_data() {
        QTest::addColumn<int>("max");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QList<int>>("rewritten");
        QTest::addColumn<int>("stepAfter");
        // The text is written at 0 and then each time the value has reached the next threshold, so
        // 3 and 7 are passed over.
        QTest::newRow("step 5") << 1000 << QList<int>{0, 3, 5, 7, 10} << QList<int>{0, 5, 10} << 5;
        QTest::newRow("979 keeps the step") << 1000 << QList<int>{979} << QList<int>{979} << 5;
        // 980 of 1000 is 98 percent, and from there on each value is shown; 979 is still below
        // that.
        QTest::newRow("980 drops to 1") << 1000 << QList<int>{980, 981} << QList<int>{980, 981} << 1;
        // The threshold grows by one step per rewrite and does not jump to the value. After a leap
        // to 500 it lags far behind, so the same value is written again each time.
        QTest::newRow("jump ahead") << 1000 << QList<int>{0, 500, 500, 500} << QList<int>{0, 500, 500, 500}
                                    << 5;
        // 1990000000 times 100 does not fit in 32 bits. Computed in 64 bits it is 99 percent, so
        // the step drops to 1.
        QTest::newRow("large value overflows int percent")
            << 2000000000 << QList<int>{1990000000} << QList<int>{1990000000} << 1;
    }
    void progressRewrites() {
        QFETCH(int, max);
        QFETCH(QList<int>, values);
        QFETCH(QList<int>, rewritten);
        QFETCH(int, stepAfter);
        ProgressLine p;
        p.setRange(0, max);
        p.start();
        QList<int> got;
        for (int v : values)
            if (p.value(v).rewriteText) got << v;
        QCOMPARE(got, rewritten);
        QCOMPARE(p.step(), stepAfter);
    }

    void progressBarMovesByPermille() {
        ProgressLine p;
        p.setRange(0, 1000000);
        p.start();
        int moves = 0;
        for (int v = 0; v <= 1000000; ++v)
            moves += p.value(v).moveBar;
        // A million values move the bar 1001 times, once for each per mille from 0 to 1000.
        QCOMPARE(moves, 1001);
        QCOMPARE(ProgressLine::percent(2000000000, 2100000000), qint64(95));
        // An empty range has no share to compute, so -1 is returned and nothing is divided by
        // zero.
        QCOMPARE(ProgressLine::permille(5, 0, 0), -1);
        // Nothing done yet means no speed to reckon with, so the rest is given as 0. At 50 of 100
        // after 5 seconds the other half takes 5 more.
        QCOMPARE(ProgressLine::restSeconds(0, 100, 5.0), 0.0);
        QCOMPARE(ProgressLine::restSeconds(50, 100, 5.0), 5.0);
    }

    void statusSlots() {
        auto w = makeWindow();
        w->show();
        w->slotStatusProgressStart(QStringLiteral("add target..."));
        QVERIFY(w->pbProgress->isVisible());
        QVERIFY(w->btnStop->isVisible());
        QVERIFY(!w->lblDataInfo->isVisible());
        w->slotStatusProgressRange(0, 1000);
        w->slotStatusProgressSetVal(0);
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("add target...  0 / 1000, rest 0, past 0"));
        // With a maximum of 1000 the step is 5, so 3 leaves the text as it was. The bar has its
        // own rule and moves to 3.
        w->slotStatusProgressSetVal(3);
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("add target...  0 / 1000, rest 0, past 0"));
        QCOMPARE(w->pbProgress->value(), 3);
        w->slotStatusProgressEnd(QStringLiteral("done"));
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("done"));
        QVERIFY(!w->pbProgress->isVisible());
        QVERIFY(w->lblDataInfo->isVisible());
        // Data info only while the option is on.
        w->slotStatusDataInfo(QStringLiteral("one"));
        st()->setBool(ALWAYS_VIEW_DATA_INFO, false);
        w->slotStatusDataInfo(QStringLiteral("two"));
        QCOMPARE(w->lblDataInfo->text(), QStringLiteral("one"));
    }

    void lockTwiceUnlockOnce() {
        // A labelled toolbar entry is a copy of the menu's action, so locking has to reach the
        // copies as well. One copy here is a command that gets locked, the other one is not.
        st()->setStringList(TOOLBAR_USER2_ID, {"FILE_ADD", "EDIT_UNDO"});
        st()->setStringList(TOOLBAR_USER2_LBL, {"add!", "undo!"});
        auto w = makeWindow();
        const QList<QAction *> copies = w->findChild<QToolBar *>(QStringLiteral("User2"))->actions();
        QCOMPARE(copies.size(), 2);
        QToolBar *sys = w->findChild<QToolBar *>(QStringLiteral("System"));
        QVERIFY(sys);
        const bool zipBefore = w->actEditNodeZip->isEnabled();
        // The lock is a state and not a count: two locks are opened by one unlock.
        w->slotMWMenuLock_addTarget();
        w->slotMWMenuLock_addTarget();
        QVERIFY(w->isMenuLocked());
        for (QAction *a :
             {w->actFileLoad, w->actFileSave, w->actFileSaveAsName, w->actEditReView, w->actEditReEdge,
              w->actEditReNode, w->actEditReTarget, w->actEditBaseDir, w->actEditNodeZip, w->actFileAdd,
              w->actFileClear, w->actFileClearAll, w->actSearchConvert, w->actModeConvert,
              w->actViewSimValLimitLow, w->actOptDefault, w->actOptCachePath, w->actOptClearDust})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        for (QAction *a : w->lRecentFileActions)
            QVERIFY(!a->isEnabled());
        QVERIFY(!w->menuFile->isEnabled());
        QVERIFY(!w->menuMatchMode->isEnabled());
        // The mode menu too: the frame a job fills stays current; a switch asked for anyway is refused.
        QVERIFY(!w->menuMode->isEnabled());
        QVERIFY(!w->menuMode->menuAction()->isEnabled());
        const int modeBefore = w->iMode;
        w->slotSearchMode(w->lModeActions.at(modeBefore == 0 ? 1 : 0));
        QCOMPARE(w->iMode, modeBefore);
        QVERIFY(w->lModeActions.at(modeBefore)->isChecked());
        // A labelled copy of a locked command follows it; others stay as they are.
        QVERIFY(!copies.at(0)->isEnabled());
        QVERIFY(copies.at(1)->isEnabled());
        // Even a direct call does not start a second job.
        ScriptedPrompter p;
        // Goes past the disabled menu entry; the slot itself has to refuse, or a second job would
        // start in the middle of the first.
        w->slotFileAdd();
        QVERIFY(p.calls.isEmpty());
        // A refresh meanwhile keeps them off.
        w->updateMenu();
        QVERIFY(!w->actFileAdd->isEnabled());
        w->slotMWMenuUnlock_addTarget();
        QVERIFY(!w->isMenuLocked());
        QVERIFY(w->menuFile->isEnabled());
        QVERIFY(w->actFileLoad->isEnabled());
        QVERIFY(w->actFileAdd->isEnabled());
        QVERIFY(copies.at(0)->isEnabled());
        // Unlock restores what the mode and the cache option set.
        QCOMPARE(w->actEditNodeZip->isEnabled(), zipBefore);
        // Unlocking does not simply enable everything: in the Bin file mode the low limit stays
        // disabled, and Clear follows the memory cache option.
        QVERIFY(!w->actViewSimValLimitLow->isEnabled());
        QCOMPARE(w->actFileClear->isEnabled(), !st()->getBool(B_CACHE_MEM));
    }

    void timerJobRunsThroughTheProtocol() {
        auto w = makeWindow();
        w->show();
        FakeFrame *f = fake(w.get(), 0);
        // Steps of 7 up to 1000 give 0, 7, ..., 994 and then 1000, which makes 143 + 1 = 144
        // values.
        f->jobMax = 1000;
        f->jobStep = 7;
        QSignalSpy end(f, &Frm::sig_StatusProgressEnd);
        f->startJob();
        // The lock is taken as the job starts, before the event loop runs again, so no menu
        // command can slip in between.
        QVERIFY(w->isMenuLocked());
        QVERIFY(!w->menuFile->isEnabled());
        QVERIFY(w->pbProgress->isVisible());
        QCOMPARE(w->pbProgress->maximum(), 1000);
        QVERIFY(end.wait(30000));
        QVERIFY(!w->isMenuLocked());
        QVERIFY(w->menuFile->isEnabled());
        QVERIFY(!w->pbProgress->isVisible());
        // The last value is the maximum itself, although 1000 is no multiple of 7.
        QCOMPARE(w->pbProgress->value(), 1000);
        // Values 0, 7, ..., 994, 1000 all pass the threshold, which grows by 5 only.
        QCOMPARE(w->progressRewrites(), qint64(144));
        QCOMPARE(w->progressBarMoves(), qint64(144));
        // The batch wait returns at once when nothing runs, and after the job otherwise.
        w->addData(tmp.path());
        QVERIFY(!f->isRunning());
        QVERIFY(w->menuFile->isEnabled());
    }

    // Stop goes to each frame, not just to the one that works. The job ends a little later in the
    // event loop, and the menus must remain locked for that whole time, whatever the other frames
    // signal.
    void stopButtonStopsEveryFrame() {
        auto w = makeWindow();
        w->show();
        FakeFrame *f = fake(w.get(), 0);
        f->jobMax = 1000000;
        f->jobStep = 1;
        f->startJob();
        w->btnStop->click();
        // The idle frames answer the click with an unlock (as the real ones may), which must not
        // open the menus while the stopped job has not ended yet.
        for (int i = 1; i < w->lFrms.size(); ++i)
            QVERIFY(fake(w.get(), i)->calls.contains("slotProgressStop"));
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("add target stop"));
        // The click has only asked for the stop; the fake notices it at its next step.
        QVERIFY(f->isRunning());
        QVERIFY(w->isMenuLocked());
        QVERIFY(!w->actFileClearAll->isEnabled());
        QVERIFY(!w->menuFile->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!f->isRunning(), 30000);
        QVERIFY(f->stopped);
        QVERIFY(!w->isMenuLocked());
        QVERIFY(w->menuFile->isEnabled());
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("abnormal end"));
        // A Stop with nothing running changes nothing; a lock a frame never took is not its to open.
        w->btnStop->click();
        QVERIFY(!w->isMenuLocked());
        w->slotMWMenuLock_addTarget();
        // The lock was taken through the window's own slot, so an unlock signal from frame 1,
        // which holds no lock, must be ignored.
        emit fake(w.get(), 1)->sig_MWMenuUnlock_addTarget();
        QVERIFY(w->isMenuLocked());
        w->slotMWMenuUnlock_addTarget();
        QVERIFY(!w->isMenuLocked());
    }

    void categorizerReportsWithoutLock() {
        st()->setBool(FRM_RE_DIRE, true);
        auto w = makeWindow();
        w->show();
        FakeFrame *cat = static_cast<FakeFrame *>(w->frmCategory);
        QVERIFY(cat);
        w->slotSearchMode(w->actReFolder);
        // The categorizer stands behind the six listed modes, so its index is 6 while its mode id
        // is 16.
        QCOMPARE(w->iMode, 6);
        QCOMPARE(w->currentModeId(), 16);
        cat->jobMax = 20;
        QSignalSpy end(cat, &Frm::sig_StatusProgressEnd);
        // Even a lock signal from it does not reach the window.
        emit cat->sig_MWMenuLock_addTarget();
        QVERIFY(!w->isMenuLocked());
        // Its job shows the progress line like any other, but the menus stay open while it runs.
        cat->startJob();
        QVERIFY(w->pbProgress->isVisible());
        QVERIFY(end.wait(30000));
        QVERIFY(!w->pbProgress->isVisible());
    }

    void failedCommandIsShownAndLogged() {
        const QString log = tmp.filePath(QStringLiteral("cmd.log"));
        QFile::remove(log);
        st()->setBool(B_LOG, true);
        Logger::open(log);
        auto w = makeWindow();
        emit CmdMng::instance()->sig_cmdFailed(QStringLiteral("Undo failed: x"));
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Undo failed: x"));
        // Closes the log before it is read, so the line is certain to be in the file.
        Logger::close();
        QVERIFY(
            QString::fromUtf8(testutil::readFile(log)).contains(QStringLiteral("WARNING  Undo failed: x")));
    }

    // ------------------------------------------------------------ life cycle

    void windowStateRoundTrip() {
        QString state;
        {
            auto w = makeWindow();
            w->findChild<QToolBar *>(QStringLiteral("Mode Bin"))->show();
            w->saveSetting();
            state = st()->getString(MAINWINDOW_STATE);
            QVERIFY(!state.isEmpty());
            QCOMPARE(state, QString::fromLatin1(w->saveState(0).toHex()));
        }
        auto w2 = makeWindow();
        QCOMPARE(QString::fromLatin1(w2->saveState(0).toHex()), state);
        QVERIFY(!w2->findChild<QToolBar *>(QStringLiteral("Mode Bin"))->isHidden());
        QVERIFY(w2->findChild<QToolBar *>(QStringLiteral("System"))->isHidden());
    }

    // Position and size are judged separately: an x of -1 leaves the window where it was but still
    // applies the size, and a width of 0 leaves the size alone but still applies the position.
    void geometry_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<bool>("resized");
        QTest::newRow("placed") << 40 << 710 << true << true;
        QTest::newRow("x -1") << -1 << 710 << false << true;
        QTest::newRow("width 0") << 40 << 0 << true << false;
    }
    void geometry() {
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(bool, moved);
        QFETCH(bool, resized);
        st()->setInt(MAINWINDOW_X, x);
        st()->setInt(MAINWINDOW_Y, 30);
        st()->setInt(MAINWINDOW_WIDTH, width);
        st()->setInt(MAINWINDOW_HEIGHT, 470);
        auto w = makeWindow();
        // Compares two truths, so a row can also demand that the stored position was not used.
        QCOMPARE(w->pos() == QPoint(40, 30), moved);
        QCOMPARE(w->size() == QSize(width, 470), resized);
    }

    // Stored choices may come from a damaged or older settings file. Values without a menu entry
    // are replaced by the default, in the store as well as in the menu, and valid ones such as
    // GRP_SIM_TYPE 3 are kept.
    void outOfRangeEntries_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("checked");
        QTest::newRow("I_MODE 99") << int(I_MODE) << 99 << 0 << "mode0";
        QTest::newRow("I_MODE -3") << int(I_MODE) << -3 << 0 << "mode0";
        QTest::newRow("COMP_TYPE 0") << int(COMP_TYPE) << 0 << 1 << "self";
        QTest::newRow("COMP_TYPE 5") << int(COMP_TYPE) << 5 << 1 << "self";
        QTest::newRow("GRP_SIM_TYPE 9") << int(GRP_SIM_TYPE) << 9 << 2 << "bound2";
        QTest::newRow("GRP_SIM_TYPE 3") << int(GRP_SIM_TYPE) << 3 << 3 << "full";
        QTest::newRow("VIEW_SIM_TYPE 12") << int(VIEW_SIM_TYPE) << 12 << 0 << "noFilter";
        QTest::newRow("VIEW_SIM_TYPE 7") << int(VIEW_SIM_TYPE) << 7 << 7 << "fileDiff";
        QTest::newRow("VIEW_NODE_COMP 9") << int(VIEW_NODE_COMP) << 9 << 1 << "compPath";
        QTest::newRow("VIEW_NODE_NAME 0") << int(VIEW_NODE_NAME) << 0 << 2 << "rel";
        QTest::newRow("VIEW_NODE_NAME 7") << int(VIEW_NODE_NAME) << 7 << 2 << "rel";
        QTest::newRow("VIEW_NODE_NAME 3") << int(VIEW_NODE_NAME) << 3 << 3 << "term";
        QTest::newRow("edge level enum 7") << int(VIEW_EDGE_FILTER_LEVEL_ENUM) << 7 << 1 << "edgeNone";
        // Zero is kept as it is but shows the same entry as 1, no filter.
        QTest::newRow("edge level enum 0") << int(VIEW_EDGE_FILTER_LEVEL_ENUM) << 0 << 0 << "edgeNone";
        // The node filter has more entries than the edge filter: 7 is its last valid value, while
        // the edge row above replaces 7 by 1.
        QTest::newRow("node level enum 7")
            << int(VIEW_NODE_FILTER_LEVEL_ENUM) << 7 << 7 << "nodeNotEqualBoth";
        QTest::newRow("node level enum 8") << int(VIEW_NODE_FILTER_LEVEL_ENUM) << 8 << 1 << "nodeNone";
    }
    void outOfRangeEntries() {
        QFETCH(int, id);
        QFETCH(int, value);
        QFETCH(int, stored);
        QFETCH(QString, checked);
        st()->setInt(id, value);
        auto w = makeWindow();
        QCOMPARE(st()->getInt(id), stored);
        const QMap<QString, QAction *> entries = {
            {"mode0", w->lModeActions.at(0)},
            {"self", w->actTargetSelf},
            {"bound2", w->actGrpSimTypeBound2},
            {"full", w->actGrpSimTypeFull},
            {"noFilter", w->actSimTypeNone},
            {"fileDiff", w->actSimTypeFileDiffFName},
            {"compPath", w->actNodeCompPath},
            {"rel", w->actNodeNameRel},
            {"term", w->actNodeNameTerm},
            {"edgeNone", w->actEdgeLevelFilterNone},
            {"nodeNone", w->actNodeLevelFilterNone},
            {"nodeNotEqualBoth", w->actNodeLevelFilterNotEqualBoth},
        };
        QVERIFY(entries.value(checked));
        QVERIFY(entries.value(checked)->isChecked());
    }

    void thumbnailAndLimitChecks_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("thumb");
        QTest::addColumn<QString>("limitEntry");
        // The entries are named by their place in the menu: 64 x 64 is the second size and 500 the
        // second limit.
        QTest::newRow("64x64, 500") << 64 << 64 << 500 << "2"
                                    << "2";
        // A size that is not square fits no entry, not even the custom one, so nothing is checked:
        // the empty name finds no action and the expected pointer is null.
        QTest::newRow("64x48, -1") << 64 << 48 << -1 << ""
                                   << "none";
        QTest::newRow("50x50, 77") << 50 << 50 << 77 << "custom"
                                   << "custom";
    }
    void thumbnailAndLimitChecks() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, limit);
        QFETCH(QString, thumb);
        QFETCH(QString, limitEntry);
        st()->setInt(VIEW_THUMBNAIL_SIZE_W, w);
        st()->setInt(VIEW_THUMBNAIL_SIZE_H, h);
        st()->setInt(VIEW_LIMIT_EDGE, limit);
        auto win = makeWindow();
        const QMap<QString, QAction *> t = {{"2", win->actThumbSize2}, {"custom", win->actThumbSizeCustom}};
        QCOMPARE(win->agThumbSize->checkedAction(), t.value(thumb));
        const QMap<QString, QAction *> l = {
            {"2", win->actEdgeLimit2}, {"none", win->actEdgeLimitNone}, {"custom", win->actEdgeLimitCustom}};
        QCOMPARE(win->agEdgeLimit->checkedAction(), l.value(limitEntry));
        // Defaults: 32, 64, 128 entries; the two -1 limits are hidden.
        QCOMPARE(win->actThumbSize3->text(), QStringLiteral("128 x 128"));
        QVERIFY(!win->actEdgeLimit4->isVisible());
        QCOMPARE(win->actEdgeLimit1->text(), QStringLiteral("150"));
    }

    // A cancelled close must leave no trace: no settings file, the dust untouched and the frames
    // alive. The same window is then closed without edits, and each of these things does happen,
    // which shows that the checks can tell the difference.
    void closeWithCancelChangesNothing() {
        st()->setBool(CLEAR_DUST_AT_END, true);
        st()->setBool(CONFIRM_CLOSE_EVENT, true);
        const QString inDust = dust + QStringLiteral("/kept.jpg");
        testutil::writeFile(inDust, "x");
        auto w = makeWindow();
        w->show();
        fake(w.get(), 0)->bEdit = true;
        ScriptedPrompter p;
        p.answerButton(QMessageBox::Cancel);
        QVERIFY(!w->close());
        QCOMPARE(p.calls.size(), 1);
        QCOMPARE(p.calls.first().title, QStringLiteral("Close"));
        QCOMPARE(p.calls.first().text, QStringLiteral("Don't Save Data\nReally exit ?"));
        QVERIFY(w->isVisible());
        QVERIFY(!QFile::exists(ini));
        QVERIFY(QFile::exists(inDust));
        QCOMPARE(w->lFrms.size(), 6);
        // Unedited: no question, and the close goes through.
        fake(w.get(), 0)->bEdit = false;
        QVERIFY(w->close());
        QCOMPARE(p.calls.size(), 1);
        QVERIFY(QFile::exists(ini));
        QVERIFY(!QFile::exists(inDust));
        // The file in the dust is gone, but the folder and its marker remain for the next start.
        QVERIFY(isMarkedDustDir(dust));
        QVERIFY(w->lFrms.isEmpty());
    }

    // A dust folder that is not marked as ours is never emptied, even at the end.
    void unmarkedDustIsKept() {
        const QString photos = tmp.filePath(QStringLiteral("photos"));
        testutil::writeFile(photos + QStringLiteral("/keep.jpg"), "x");
        QVERIFY(!isMarkedDustDir(photos));
        st()->setString(DUST_PATH, photos);
        st()->setBool(CLEAR_DUST_AT_END, true);
        auto w = makeWindow();
        // The option asks for the dust to be emptied and the path is set, so only the missing
        // marker keeps the photo.
        QVERIFY(w->close());
        QVERIFY(QFile::exists(photos + QStringLiteral("/keep.jpg")));
    }

    void closeDuringAJob() {
        const QString log = tmp.filePath(QStringLiteral("close.log"));
        QFile::remove(log);
        st()->setBool(B_LOG, true);
        Logger::open(log);
        auto w = makeWindow();
        w->show();
        FakeFrame *f = fake(w.get(), 0);
        // Too many steps to finish in time; just the close can end this job.
        f->jobMax = 100000000;
        f->jobStep = 1;
        f->startJob();
        QVERIFY(w->isMenuLocked());
        const int destroyedBefore = *FakeFrame::destroyedCounter();
        QPointer<FakeFrame> guard(f);
        // The close stops the job and goes ahead from the event loop once it has ended.
        QVERIFY(!w->close());
        QVERIFY(w->isClosePending());
        QVERIFY(guard);
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 60000);
        QVERIFY(w->isClosed());
        // Each of the six frames was destroyed, and once only.
        QCOMPARE(*FakeFrame::destroyedCounter() - destroyedBefore, 6);
        QVERIFY(!w->isMenuLocked());
        QVERIFY(!Logger::isOpen());
        const QStringList lines = QString::fromUtf8(testutil::readFile(log)).split('\n', Qt::SkipEmptyParts);
        int end = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).startsWith(QStringLiteral("INFO     end at "))) end = i;
        QVERIFY(end >= 0);
        // The end of the log is one "end at" line and eight lines on memory use, with nothing
        // after them.
        QCOMPARE(lines.size(), end + 9);
        QVERIFY(lines.at(end + 1).startsWith(QStringLiteral("INFO       WorkingSetSize            :")));
        QVERIFY(lines.at(end + 8).startsWith(QStringLiteral("INFO       PeakPagefileUsage         :")));
    }

    // The log file is open but the option is off, so the closing lines must not be written. The
    // window closes the log all the same.
    void noLogLinesWithoutLog() {
        const QString log = tmp.filePath(QStringLiteral("nolog.log"));
        QFile::remove(log);
        Logger::open(log);
        st()->setBool(B_LOG, false);
        auto w = makeWindow();
        QVERIFY(w->close());
        QVERIFY(!Logger::isOpen());
        QVERIFY(testutil::readFile(log).isEmpty());
    }

    // ------------------------------------------------------------ translations

    void translationChoice_data() {
        // The setting decides, whatever its case. Empty or unknown values follow the system's
        // language, and a named language wins over the system: "en" stays English on a Japanese
        // system.
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QLocale::Language>("system");
        QTest::addColumn<QString>("name");
        QTest::newRow("ja") << "ja" << QLocale::English << ":/tavo_ja.qm";
        QTest::newRow("JA upper") << "JA" << QLocale::English << ":/tavo_ja.qm";
        QTest::newRow("empty, English system") << "" << QLocale::English << ":/tavo_en.qm";
        QTest::newRow("empty, Japanese system") << "" << QLocale::Japanese << ":/tavo_ja.qm";
        QTest::newRow("unknown, English system") << "xx" << QLocale::English << ":/tavo_en.qm";
        QTest::newRow("en on a Japanese system") << "en" << QLocale::Japanese << ":/tavo_en.qm";
    }
    void translationChoice() {
        QFETCH(QString, lang);
        QFETCH(QLocale::Language, system);
        QFETCH(QString, name);
        QCOMPARE(programTranslationName(lang, QLocale(system)), name);
        QVERIFY(QFile::exists(name));
    }

    // Every text the window asks to translate has a Japanese translation.
    void everyWindowTextHasJapanese() {
        // A translator that translates nothing and writes down what the window asks for. The list
        // of texts therefore comes from the running window and does not need to be kept by hand.
        class Recorder : public QTranslator {
        public:
            QSet<QString> sources;
            bool isEmpty() const override { return false; }
            QString translate(const char *context, const char *source, const char *, int) const override {
                // translate() is const in Qt, so noting the text needs the cast. The null string
                // returned below makes Qt go on to the source text.
                if (qstrcmp(context, "MWTavoBase") == 0)
                    const_cast<Recorder *>(this)->sources.insert(QString::fromUtf8(source));
                return QString();
            }
        };
        Recorder rec;
        QCoreApplication::installTranslator(&rec);
        // Turns on options that add menu entries, so their texts are asked for too. The calls
        // inside the block do the same for the progress line and the reversed order names.
        st()->setBool(DDEBUG, true);
        st()->setBool(WEK, true);
        {
            auto w = makeWindow();
            w->slotStatusProgressStart(QStringLiteral("x"));
            w->slotStatusProgressRange(0, 10);
            w->slotStatusProgressSetVal(0);
            st()->setBool(VIEW_NODE_COMP_INV_ORDER, true);
            w->updateMenu();
        }
        QCoreApplication::removeTranslator(&rec);
        // A guard against an empty recording, for which the check below would pass without testing
        // anything.
        QVERIFY(rec.sources.size() > 250);
        QTranslator ja;
        QVERIFY(ja.load(QStringLiteral(":/tavo_ja.qm")));
        QStringList missing;
        for (const QString &s : std::as_const(rec.sources))
            if (ja.translate("MWTavoBase", s.toUtf8().constData()).isEmpty()) missing << s;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
    }

    // Texts are taken from the translator while the window is built, so it can be removed right
    // after. The second window gets the English file and must not show anything of the first
    // language.
    void japaneseMenus() {
        QTranslator ja;
        QVERIFY(ja.load(programTranslationName(QStringLiteral("ja"))));
        QCoreApplication::installTranslator(&ja);
        auto w = makeWindow();
        QCoreApplication::removeTranslator(&ja);
        QCOMPARE(w->menuFile->title(), QStringLiteral("ファイル(&F)"));
        QCOMPARE(w->actFileAdd->text(), QStringLiteral("追加(&A)"));
        QCOMPARE(w->btnStop->text(), QStringLiteral("停止"));
        QTranslator en;
        QVERIFY(en.load(programTranslationName(QString(), QLocale(QLocale::English))));
        QCoreApplication::installTranslator(&en);
        auto w2 = makeWindow();
        QCoreApplication::removeTranslator(&en);
        QCOMPARE(w2->menuFile->title(), QStringLiteral("&File"));
    }

    // ------------------------------------------------------------ screenshots

    void screenshots() {
        {
            // The window as a first start shows it: the built-in frames, default settings, and
            // no toolbar (each one is off until the user turns it on).
            FrmFactory::clear();
            registerBuiltInFrames();
            auto first = std::make_unique<MWTavoBase>();
            first->resize(800, 480);
            first->show();
            // The picture is taken only once the window is really on the screen; before that it
            // could be blank.
            QVERIFY(QTest::qWaitForWindowExposed(first.get()));
            for (QToolBar *tb : first->findChildren<QToolBar *>())
                QVERIFY2(!tb->isVisible(), qPrintable(tb->objectName()));
            QVERIFY(testutil::saveScreenshot(first.get(), QStringLiteral("window_default")));
            for (auto [menu, name] :
                 {std::pair{first->menuFile, "menu_file"}, std::pair{first->menuView, "menu_view"}}) {
                // A popup opened by hand does not block, so the test can go on to take its picture
                // and hide it before the next menu opens.
                menu->popup(first->mapToGlobal(QPoint(10, 10)));
                QVERIFY(QTest::qWaitForWindowExposed(menu));
                QVERIFY(testutil::saveScreenshot(menu, QLatin1String(name)));
                menu->hide();
            }
            QVERIFY(first->close());
        }
        auto w = makeWindow();
        w->resize(800, 480);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        FakeFrame *f = fake(w.get(), 0);
        f->jobMax = 1000;
        f->jobStep = 1;
        f->startJob();
        // Waits for the job to get well under way, so the picture shows a partly filled bar with
        // its text.
        QTRY_VERIFY_WITH_TIMEOUT(w->pbProgress->value() >= 300, 30000);
        QVERIFY(testutil::saveScreenshot(w.get(), QStringLiteral("status_during_job")));
        QVERIFY(w->statusBar()->currentMessage().startsWith(QStringLiteral("add target...  ")));
        w->btnStop->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f->isRunning(), 30000);
    }

    // The pick-one list with its null row, the Clear Dustbox question and its progress dialog.
    void screenshotsOfDialogs() {
        DlgGroupSelect pick;
        QString answer = QStringLiteral("AvgHash Group");
        pick.setListWithNull({"Bin Group", "AvgHash Group", "OpenCV Group"}, &answer);
        pick.setWindowTitle(QStringLiteral("Select Mode"));
        pick.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pick));
        // The preset is the second name, and the null row in front of the list moves it to row 2.
        QCOMPARE(pick.list->currentRow(), 2);
        QVERIFY(testutil::saveScreenshot(&pick, QStringLiteral("dlg_group_select_null_row")));

        const QString d = tmp.filePath(QStringLiteral("dust-shot"));
        QVERIFY(makeDustDir(d));
        // 6000 files make the clearing long enough for its progress dialog to come up and be
        // pictured.
        for (int g = 0; g < 300; ++g) {
            QDir().mkpath(d + QStringLiteral("/g%1").arg(g));
            for (int f = 0; f < 20; ++f)
                testutil::writeFile(d + QStringLiteral("/g%1/f%2.jpg").arg(g).arg(f), "x");
        }
        st()->setString(DUST_PATH, d);
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        ScriptedPrompter p;
        p.answerButton(QMessageBox::Ok);
        // Fires inside the slot below, when the progress dialog lets events run; before and after
        // that there is no dialog to find.
        QTimer::singleShot(0, w.get(), [&] {
            if (auto *dlg = w->findChild<QProgressDialog *>())
                testutil::saveScreenshot(dlg, QStringLiteral("clear_dustbox_progress"));
        });
        w->slotOptClearDust(true);
        QCOMPARE(p.count(QStringLiteral("warning")), 1);
        // The scripted prompter answers without showing a box. The question is therefore built
        // again from the title and text it recorded, to have something to take a picture of.
        QMessageBox question(QMessageBox::Warning, p.last().title, p.last().text, QMessageBox::Ok | QMessageBox::Cancel,
                             w.get());
        question.show();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
        QVERIFY(testutil::saveScreenshot(&question, QStringLiteral("clear_dustbox_question")));
        QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QLatin1String(DUST_MARKER_NAME)});
    }
};

// Makes the main function with a QApplication, which the widgets need, and runs the private slots.
// The moc include after it is needed because a class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_MAIN(TstWindow)
#include "tst_window.moc"
