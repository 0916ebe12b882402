// The frame interface every result frame implements, the table form the result
// frames share, and the frame factory the main window builds its frames with.
#include "AppSettings.h"
#include "DataAvgHashBase.h"
#include "DataOpenCVBase.h"
#include "Frm.h"
#include "FrmFactory.h"
#include "FrmResultBase.h"
#include "ImgFeatureOpenCV.h"
#include "ModeInfo.h"

#include <QGridLayout>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Overrides only what every frame must define.
class BareFrame : public Frm {
public:
    using Frm::Frm;
    void slotDeleteQueryInfo() override {}
};

// Records what the argument-less resize form forwards.
class ResizeFrame : public BareFrame {
public:
    QList<bool> resizes;
    void slotViewResizeRC(bool b) override { resizes << b; }
};

// Keeps both constructor arguments so a test can read back what the factory passed to its maker.
// It hands no parent to the base class, which the parent check in the factory test relies on.
class MadeFrame : public BareFrame {
public:
    MadeFrame(int id, int s) : frameId(id), slot(s) {}
    int frameId;
    int slot;
};

} // namespace

// QtTest runs the private slots as test functions; one whose name ends in _data fills the table
// for the function of the same name, which then runs once per row.
class TstFrame : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this after each test function and each data row, even a failed one. Makers live
    // in the static factory, so without it the built-in frames registered by one test would still
    // be there when the factory test expects mode 1 to have none.
    void cleanup() { FrmFactory::clear(); }

    void defaultsOfABareFrame() {
        BareFrame f;
        QVERIFY(f.getData() == nullptr);
        QVERIFY(f.slotIsEdit());
        QVERIFY(f.slotGetDataPath().isEmpty());
        QVERIFY(f.strViewInfo().isEmpty());
        // The paths need not exist: the defaults report success for loading and saving alike, so a
        // frame without file support doesn't look like a failed one.
        QVERIFY(f.slotLoad(QStringLiteral("/nowhere/x.bf.tavo")));
        QVERIFY(f.slotLoadAdd(QStringLiteral("/nowhere/x.bf.tavo")));
        QVERIFY(f.slotSave(QStringLiteral("/nowhere/x"), true));
        QVERIFY(f.slotSave(QStringLiteral("/nowhere/x")));
        QVERIFY(f.slotSaveAsComp(QStringLiteral("/nowhere/x")));
        QVERIFY(f.slotSaveAsUseCache(QStringLiteral("/nowhere/x")));
        // The no-op defaults emit nothing.
        QSignalSpy any(&f, &Frm::sig_StatusMessage);
        f.slotAddTarget({QStringLiteral("/nowhere")});
        f.slotProgressStop(false);
        f.slotReView();
        f.updateAlwaysDataInfo();
        QCOMPARE(any.count(), 0);
    }

    void resizeWithoutArgumentMeansFalse() {
        ResizeFrame f;
        // The call goes through a Frm pointer because ResizeFrame declares only the bool form, and
        // that declaration hides what Frm offers under the same name.
        Frm *asFrm = &f;
        asFrm->slotViewResizeRC();
        asFrm->slotViewResizeRC(true);
        QCOMPARE(f.resizes, (QList<bool>{false, true}));
    }

    // The window and the frames meet through these signatures; a renamed one would
    // break every frame, so they are pinned here.
    void statusSignalsAndSlotsAreInTheMetaObject_data() {
        // Signatures must be in Qt's normalized form, without spaces, const or reference signs,
        // because the lookup compares text: a const QString & parameter is written QString.
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<int>("type");
        const int sig = int(QMetaMethod::Signal), slot = int(QMetaMethod::Slot);
        QTest::newRow("lock") << QByteArray("sig_MWMenuLock_addTarget()") << sig;
        QTest::newRow("unlock") << QByteArray("sig_MWMenuUnlock_addTarget()") << sig;
        QTest::newRow("info") << QByteArray("sig_StatusDataInfo(QString)") << sig;
        QTest::newRow("start") << QByteArray("sig_StatusProgressStart(QString)") << sig;
        QTest::newRow("range") << QByteArray("sig_StatusProgressRange(int,int)") << sig;
        QTest::newRow("value") << QByteArray("sig_StatusProgressSetVal(int)") << sig;
        QTest::newRow("end") << QByteArray("sig_StatusProgressEnd(QString)") << sig;
        QTest::newRow("message") << QByteArray("sig_StatusMessage(QString)") << sig;
        QTest::newRow("stop thread") << QByteArray("sig_ProgressStop()") << sig;
        QTest::newRow("stop slot") << QByteArray("slotProgressStop(bool)") << slot;
        QTest::newRow("resize") << QByteArray("slotViewResizeRC()") << slot;
        QTest::newRow("resize bool") << QByteArray("slotViewResizeRC(bool)") << slot;
        // A slot that can be called with fewer arguments has a separate meta-object entry for each
        // form, so both are listed.
        QTest::newRow("save 2") << QByteArray("slotSave(QString,bool)") << slot;
        QTest::newRow("save 1") << QByteArray("slotSave(QString)") << slot;
        QTest::newRow("query") << QByteArray("slotDeleteQueryInfo()") << slot;
        QTest::newRow("new edge") << QByteArray("slotAddNewEdge(Edge*)") << slot;
        QTest::newRow("update edge") << QByteArray("slotUpdateEdge(Edge*)") << slot;
        QTest::newRow("delete node") << QByteArray("slotDeleteNode(Node*)") << slot;
        QTest::newRow("scroll") << QByteArray("slotTableVScrollValueChanged(int)") << slot;
    }
    void statusSignalsAndSlotsAreInTheMetaObject() {
        QFETCH(QByteArray, signature);
        QFETCH(int, type);
        const QMetaObject &mo = Frm::staticMetaObject;
        const int i = mo.indexOfMethod(signature.constData());
        // indexOfMethod gives -1 for an unknown signature. This check returns from the test before
        // that index is used and prints the signature that was not found.
        QVERIFY2(i >= 0, signature.constData());
        QCOMPARE(int(mo.method(i).methodType()), type);
    }

    void resultFormLayout() {
        BareFrame f;
        FrmResultBase ui;
        ui.setupUi(&f);
        QCOMPARE(f.objectName(), QStringLiteral("FrmResultBase"));
        QCOMPARE(f.size(), QSize(502, 264));
        QCOMPARE(f.frameShape(), QFrame::StyledPanel);
        QCOMPARE(f.frameShadow(), QFrame::Raised);
        QCOMPARE(ui.gridLayout->spacing(), 0);
        QCOMPARE(ui.gridLayout->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(ui.table->parent(), &f);
        QCOMPARE(ui.table->objectName(), QStringLiteral("table"));
        // Further columns are allowed, but two must exist before the header items below are
        // dereferenced, since horizontalHeaderItem returns null for a missing column.
        QVERIFY(ui.table->columnCount() >= 2);
        QCOMPARE(ui.table->horizontalHeaderItem(0)->text(), QStringLiteral("c1"));
        QCOMPARE(ui.table->horizontalHeaderItem(1)->text(), QStringLiteral("c2"));
        QCOMPARE(ui.gridLayout->itemAtPosition(0, 0)->widget(), ui.table);
        // A frame that already has a name keeps it.
        BareFrame named;
        // The name has to be set before setupUi, which fills in its own name only when the frame
        // has none.
        named.setObjectName(QStringLiteral("mine"));
        FrmResultBase ui2;
        ui2.setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("mine"));
    }

    // An AvgHash entry hashes with the side its slot's detector model names, in the file and in
    // the group frame alike; an OpenCV entry likewise detects with its slot's model.
    void builtInFramesUseTheirSlotModel_data() {
        QTest::addColumn<int>("modeId");
        QTest::newRow("AvgHash files") << int(ModeId::AVGHASH_FILE);
        QTest::newRow("AvgHash groups") << int(ModeId::AVGHASH_GROUP);
        QTest::newRow("OpenCV files") << int(ModeId::OPENCV_FILE);
        QTest::newRow("OpenCV groups") << int(ModeId::OPENCV_GROUP);
    }
    void builtInFramesUseTheirSlotModel() {
        QFETCH(int, modeId);
        AppSettings *st = AppSettings::instance();
        st->setDefaults();
        // Two different non-zero numbers, so a frame that read slot 0, or took the slot number for
        // the model number, would not find the values stored here.
        const int slot = 7, model = 21;
        // Both key ranges advance by two per entry. Slot 7 is stored at ACT_MODE_OPENCV0_DETECTOR
        // + 14 and holds 21, which leads to the detector list at USER0_DETECTOR + 42.
        st->setInt(ACT_MODE_OPENCV0_DETECTOR + 2 * slot, model);
        st->setStringList(USER0_DETECTOR + 2 * model, modeId == ModeId::AVGHASH_FILE || modeId == ModeId::AVGHASH_GROUP
                                                          ? QStringList{"AVGHASH", "16"}
                                                          : QStringList{"ORB", "50"});
        // Needed for each row, as cleanup has emptied the factory since the last one. The settings
        // are already written by now, because nothing after create asks the frame to read them
        // again.
        registerBuiltInFrames();
        std::unique_ptr<Frm> f(FrmFactory::create(modeId, 0, slot));
        QVERIFY(f);
        Data *d = f->getData();
        // The branch follows the real type of the data, not modeId. Null or unrelated data falls
        // to the else part, where the second cast gives null and the check stops the test.
        if (auto *avg = dynamic_cast<DataAvgHashBase *>(d)) {
            QVERIFY(avg->imgFeature());
            QCOMPARE(avg->imgFeature()->nbit, 16);
        } else {
            auto *ocv = dynamic_cast<DataOpenCVBase *>(d);
            QVERIFY(ocv && ocv->imgFeature());
            QCOMPARE(ocv->imgFeature()->detectorList(), (QStringList{"ORB", "50"}));
        }
        // The settings object is shared, so the changes are undone here. A failed check returns
        // before this line, which is why the test also resets at its start.
        st->setDefaults();
    }

    void factoryMakesRegisteredModesOnly() {
        QVERIFY(!FrmFactory::hasMaker(1));
        QVERIFY(FrmFactory::create(1, 0, -1) == nullptr);
        FrmFactory::registerMaker(1, [](int id, int slot) { return new MadeFrame(id, slot); });
        QVERIFY(FrmFactory::hasMaker(1));
        QVERIFY(!FrmFactory::hasMaker(17));
        // Frame id 3 and slot 12 differ from each other and from mode 1, so swapped arguments
        // would show up below. The caller owns the returned frame.
        std::unique_ptr<Frm> f(FrmFactory::create(1, 3, 12));
        auto *made = dynamic_cast<MadeFrame *>(f.get());
        QVERIFY(made);
        QCOMPARE(made->frameId, 3);
        QCOMPARE(made->slot, 12);
        QVERIFY(made->parent() == nullptr);
        QVERIFY(FrmFactory::create(17, 0, -1) == nullptr);
        // An empty maker removes the mode.
        FrmFactory::registerMaker(1, {});
        QVERIFY(!FrmFactory::hasMaker(1));
        // Registering the built-in frames twice leaves the same set.
        registerBuiltInFrames();
        QList<int> first;
        // Compares which ids from 0 to 22 have a maker, not the makers themselves. A mode numbered
        // 23 or higher needs a larger bound here and in the second loop.
        for (int id = 0; id < 23; ++id)
            if (FrmFactory::hasMaker(id)) first << id;
        registerBuiltInFrames();
        QList<int> second;
        for (int id = 0; id < 23; ++id)
            if (FrmFactory::hasMaker(id)) second << id;
        QCOMPARE(second, first);
    }
};

// The frames are widgets, so an application object must exist before any test builds one; this
// macro supplies it along with main. The moc include follows because the Q_OBJECT class is defined
// in a source file.
QTEST_MAIN(TstFrame)
#include "tst_frame.moc"
