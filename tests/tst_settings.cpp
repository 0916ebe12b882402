/*
 * Checks a settings store, reached through one shared instance, by writing values, loading and
 * saving INI files in temporary folders, and reading results back through typed getters. Before
 * each test and each data row the instance is released and the remembered file path cleared, so a
 * test starts from the built-in defaults with the changed flag set. Table-driven tests take their
 * rows from the matching _data slot and pass the expected value as a QVariant, whose kind selects
 * the getter to compare with. Tests of save() clear or raise the changed flag on purpose, because
 * an unchanged store does not touch its file. The last tests share the instance between threads
 * and count wrong reads in an atomic, which the main thread compares after joining them.
 */
#include "AppSettings.h"
#include "TestUtil.h"

#include <QFont>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <unistd.h>

namespace {

// Releases the instance first, so a pointer fetched before this call must be fetched again.
// Clearing the remembered path matters as well: otherwise load() or save() without an argument
// would go to the file of an earlier test.
AppSettings *fresh() {
    AppSettings::release();
    AppSettings::setRememberedPath(QString());
    return AppSettings::instance();
}

// Wraps the texts as a QStringList variant, the kind that sends checkValue to getStringList. The
// items are decoded as UTF-8 because some expected values hold Japanese text.
QVariant sl(std::initializer_list<const char *> items) {
    QStringList l;
    for (const char *s : items)
        l << QString::fromUtf8(s);
    return l;
}

// Compares a setting with an expected value in the kind of the expected value.
void checkValue(int id, const QVariant &expected) {
    AppSettings *s = AppSettings::instance();
    // Used as the failure text where the compared values would not show which setting was read.
    const QByteArray key = settingKeyName(id);
    // The kind of the expected value, not the stored one, picks the getter. A failing QCOMPARE
    // returns from this function alone, so a caller that loops has to ask
    // QTest::currentTestFailed() itself.
    switch (expected.typeId()) {
    case QMetaType::QString:
        QCOMPARE(s->getString(id), expected.toString());
        break;
    case QMetaType::Bool:
        QCOMPARE(s->getBool(id), expected.toBool());
        break;
    case QMetaType::Int:
        QCOMPARE(s->getInt(id), expected.toInt());
        break;
    case QMetaType::ULongLong:
        QCOMPARE(s->getULongLong(id), expected.toULongLong());
        break;
    case QMetaType::Double: // exact, not fuzzy
        QVERIFY2(s->getDouble(id) == expected.toDouble(), key.constData());
        break;
    case QMetaType::QStringList:
        QCOMPARE(s->getStringList(id), expected.toStringList());
        break;
    case QMetaType::QVariantList: {
        const QVariantList l = expected.toList();
        // A QVariantList does not tell its element type, so the first item decides: ints(7, 2)
        // goes to getIntList, a list of doubles to getDoubleList. An empty list takes the double
        // branch, where it has to read back empty. A list of bools would land there too, which is
        // why saveRoundTrip compares its bool list separately.
        if (!l.isEmpty() && l.first().typeId() == QMetaType::Int) {
            QList<int> e;
            for (const QVariant &v : l)
                e << v.toInt();
            QCOMPARE(s->getIntList(id), e);
        } else {
            QList<double> e;
            for (const QVariant &v : l)
                e << v.toDouble();
            QCOMPARE(s->getDoubleList(id), e);
        }
        break;
    }
    default:
        QFAIL(qPrintable(QStringLiteral("unexpected kind for %1").arg(QString::fromLatin1(key))));
    }
}

// Builds n equal items of Int kind, so that checkValue reads the setting with getIntList.
QVariantList ints(int n, int v) {
    return QVariantList(n, QVariant(v));
}
// The parameter type turns literals such as 1 into 1.0 before they are wrapped, so the items are
// of Double kind and checkValue picks getDoubleList.
QVariantList doubles(std::initializer_list<double> l) {
    QVariantList out;
    for (double d : l)
        out << QVariant(d);
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot named like a test
// plus _data first, to fill its rows. A new test has to be declared here to run at all.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and again before each data row, so rows cannot influence one
    // another through the shared instance.
    void init() { fresh(); }
    // Runs once after the last test and drops the instance that test left behind.
    void cleanupTestCase() { AppSettings::release(); }

    void keyTable();
    void defaults_data();
    void defaults();
    void fontDefaultsKeptAcrossDefaultCommand();
    void memoryLimits_data();
    void memoryLimits();
    void explorerPath_data();
    void explorerPath();

    void setterChangeFlag();
    void missingIdReadsZero();
    void releaseGivesFreshDefaults();

    void iniFormat_data();
    void iniFormat();
    void loadQt4Ini();
    void loadOldFormatAndMigrate();
    void loadIniVer4KeepsLayout();
    void binaryValuesFallBack_data();
    void binaryValuesFallBack();
    void loadMissingFileKeepsChanged();
    void loadUsesBinDirAndRemembersPath();

    void normalize_data();
    void normalize();

    void saveWithoutChangeLeavesFile();
    void saveRoundTrip();
    void neverWrittenKeys();
    void failedSaveKeepsFlag();

    void simValFormat_data();
    void simValFormat();
    void formatSimVal();
    void concurrentReadersAndWriter();
    void typedReadsFollowEveryWrite_data();
    void typedReadsFollowEveryWrite();
    void typedReadsAcrossThreads();
    void typedReadsNeverBehindAWriteSeen();
};

void TestSettings::keyTable() {
    // The two sentinel ids have key names with a leading underscore, while ordinary ids use their
    // own name as the key.
    QCOMPARE(QByteArray(settingKeyName(SETTING_INI)), QByteArray("_INI"));
    QCOMPARE(QByteArray(settingKeyName(SETTING_END)), QByteArray("_END"));
    QCOMPARE(QByteArray(settingKeyName(SIM_VAL_FORMAT)), QByteArray("SIM_VAL_FORMAT"));
    QCOMPARE(QByteArray(settingKeyName(USER49_FS)), QByteArray("USER49_FS"));
    // Fixed numbers pin the positions of the long id blocks: USER49_FS is 229 and KDTREE_NLEAF
    // follows directly at 230. Inserting or removing an id ahead of one of these shifts it and
    // fails here.
    QCOMPARE(int(USER49_FS), 229);
    QCOMPARE(int(ACT_MODE_OPENCV49_ETC), 121);
    QCOMPARE(int(KDTREE_NLEAF), 230);
    QCOMPARE(int(DDEBUG), 389);
    // Ids outside the table on either side give a null name instead of reading past its ends.
    QVERIFY(settingKeyName(-1) == nullptr);
    QVERIFY(settingKeyName(391) == nullptr);
    QSet<QByteArray> seen;
    // Walks the whole table with both sentinels. A repeated key is caught before it is inserted,
    // and looking the key up must lead back to the same id, so names and ids map one to one.
    for (int id = 0; id <= SETTING_END; ++id) {
        const QByteArray k = settingKeyName(id);
        QVERIFY2(!seen.contains(k), k.constData());
        seen.insert(k);
        QCOMPARE(settingIdOfKey(QString::fromLatin1(k)), id);
    }
    // The lookup respects case and answers -1 for a text that is no key.
    QCOMPARE(settingIdOfKey(QStringLiteral("sim_val_format")), -1);
}

void TestSettings::defaults_data() {
    QTest::addColumn<int>("id");
    // The column is a QVariant so that one table can mix kinds. The kind written in a row is part
    // of the test: QVariant(4) is read with getInt, QVariant(true) with getBool.
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("VERSION") << int(VERSION) << QVariant(QStringLiteral("6.1.0"));
    QTest::newRow("BIN_DIR") << int(BIN_DIR) << QVariant(QStringLiteral("./"));
    QTest::newRow("LANG") << int(LANG) << QVariant(QString());
    QTest::newRow("I_MODE") << int(I_MODE) << QVariant(0);
    QTest::newRow("DP_SIM_VAL_SINGLE") << int(DP_SIM_VAL_SINGLE) << QVariant(true);
    QTest::newRow("FRM_MODE_LIST") << int(FRM_MODE_LIST)
                                   << sl({"BIN_FILE", "AVGHASH_FILE.16", "OPENCV_FILE.2", "--", "BIN_GROUP",
                                          "AVGHASH_GROUP.17", "OPENCV_GROUP.12"});
    // The slot rows sit on both sides of changes in the table: slots 4, 8 and 17 have detector
    // numbers of their own, while slot 18 falls back to -1, and slots without texts have an empty
    // list.
    QTest::newRow("slot 4 detector") << int(ACT_MODE_OPENCV4_DETECTOR) << QVariant(4);
    QTest::newRow("slot 4 etc") << int(ACT_MODE_OPENCV4_ETC) << QVariant(QStringList());
    QTest::newRow("slot 8 detector") << int(ACT_MODE_OPENCV8_DETECTOR) << QVariant(5);
    QTest::newRow("slot 16 etc") << int(ACT_MODE_OPENCV16_ETC)
                                 << sl({"ファイル - AvgHash", "(モード説明)", ".ah_f.tavo"});
    QTest::newRow("slot 17 detector") << int(ACT_MODE_OPENCV17_DETECTOR) << QVariant(9);
    QTest::newRow("slot 18 detector") << int(ACT_MODE_OPENCV18_DETECTOR) << QVariant(-1);
    QTest::newRow("slot 49 etc") << int(ACT_MODE_OPENCV49_ETC) << QVariant(QStringList());
    QTest::newRow("IMGF_SIZE_LIMIT_RATE") << int(IMGF_SIZE_LIMIT_RATE) << QVariant(0.9);
    // Detector and FS parameters are kept as texts, so their spelling counts: "0.90" would not
    // match "0.9".
    QTest::newRow("USER0_DETECTOR") << int(USER0_DETECTOR)
                                    << sl({"EIGEN", "1000", "0.01", "1.0", "3", "0.04"});
    QTest::newRow("USER0_FS") << int(USER0_FS) << sl({"256", "256", "10", "10", "8", "40", "0.90", "0"});
    QTest::newRow("USER1_FS") << int(USER1_FS) << QVariant(QStringList());
    QTest::newRow("USER4_DETECTOR") << int(USER4_DETECTOR) << QVariant(QStringList());
    QTest::newRow("USER7_DETECTOR") << int(USER7_DETECTOR)
                                    << sl({"ORB", "100", "2.0", "4", "1", "0", "2", "0", "4"});
    QTest::newRow("USER9_DETECTOR") << int(USER9_DETECTOR) << sl({"AVGHASH", "8"});
    QTest::newRow("USER10_DETECTOR") << int(USER10_DETECTOR) << QVariant(QStringList());
    QTest::newRow("THREAD_BUFSIZE_NODE") << int(THREAD_BUFSIZE_NODE) << QVariant(10000);
    QTest::newRow("CMD_STACK_SIZE") << int(CMD_STACK_SIZE) << QVariant(10);
    QTest::newRow("KB_DOUBLE_CLICK") << int(KB_DOUBLE_CLICK) << QVariant(QStringLiteral(" "));
    QTest::newRow("BROWSER_PATH") << int(BROWSER_PATH) << QVariant(QStringLiteral("rundll32"));
    QTest::newRow("TABLE_STATE") << int(TABLE_STATE)
                                 << QVariant(QStringLiteral("0,1,2,3,4,5,6,7//100,100,50,100,100,50,100,50"));
    QTest::newRow("VIEW_LIMIT_EDGE4") << int(VIEW_LIMIT_EDGE4) << QVariant(-1);
    QTest::newRow("SIM_VAL_FORMAT") << int(SIM_VAL_FORMAT) << QVariant(QStringLiteral("%4.2f"));
    QTest::newRow("VIEW_SIM_VAL_LIMIT_EDGE") << int(VIEW_SIM_VAL_LIMIT_EDGE) << QVariant(0.7);
    // Seven items, although the default FRM_MODE_LIST holds six modes and one "--". The defaults
    // are not normalised; a load that succeeds would cut such a list to six.
    QTest::newRow("GRP_SIM_TYPE_LIST") << int(GRP_SIM_TYPE_LIST) << QVariant(ints(7, 2));
    QTest::newRow("VIEW_SIM_VAL_LIMIT_HIGH_LIST")
        << int(VIEW_SIM_VAL_LIMIT_HIGH_LIST) << QVariant(doubles({1, 1, 1, 1, 1, 1, 1}));
    QTest::newRow("VIEW_EDGE_FILTER_LEVEL_VAL") << int(VIEW_EDGE_FILTER_LEVEL_VAL) << QVariant(1);
    QTest::newRow("VIEW_NODE_FILTER_LEVEL_VAL") << int(VIEW_NODE_FILTER_LEVEL_VAL) << QVariant(1);
    QTest::newRow("DUST_PATH") << int(DUST_PATH) << QVariant(QStringLiteral("./dust"));
    QTest::newRow("MAINWINDOW_WIDTH") << int(MAINWINDOW_WIDTH) << QVariant(500);
    QTest::newRow("MAINWINDOW_X") << int(MAINWINDOW_X) << QVariant(-1);
    QTest::newRow("TOOLBAR_SYS_ID") << int(TOOLBAR_SYS_ID)
                                    << sl({"FILE_SAVE", "--", "EDIT_UNDO", "EDIT_REDO", "--",
                                           "EDIT_NODE_ZIP"});
    QTest::newRow("COMP_EMP_HEAD") << int(COMP_EMP_HEAD)
                                   << QVariant(QStringLiteral(
                                          "<span style=\"font-weight:bold; background:#ffff00;\">"));
    QTest::newRow("DLG_QUERY_H") << int(DLG_QUERY_H) << QVariant(-1);
    QTest::newRow("DLG_IL_MOUSE_CLICK_MODE") << int(DLG_IL_MOUSE_CLICK_MODE) << QVariant(2);
    QTest::newRow("INI_VER") << int(INI_VER) << QVariant(5);
    QTest::newRow("WEK") << int(WEK) << QVariant(false);
}

void TestSettings::defaults() {
    QFETCH(int, id);
    QFETCH(QVariant, expected);
    // checkValue tests the getter of the expected kind; the lines below repeat the read through
    // the free functions for ints and strings.
    checkValue(id, expected);
    // The free readers go through the same store.
    if (expected.typeId() == QMetaType::Int) QCOMPARE(settingInt(id), expected.toInt());
    if (expected.typeId() == QMetaType::QString) QCOMPARE(settingString(id), expected.toString());
}

void TestSettings::fontDefaultsKeptAcrossDefaultCommand() {
    AppSettings *s = AppSettings::instance();
    // A default-constructed QFont carries the application's default font, the same source the
    // expected defaults are compared with.
    const QFont font;
    QCOMPARE(s->getString(OPT_DEF_FONT_FAMILY), font.family());
    QCOMPARE(s->getInt(OPT_DEF_FONT_POINTSIZE), font.pointSize());
    QCOMPARE(s->getString(OPT_FONT_FAMILY), font.family());
    // In Qt 6 weight() returns an enum, so it is cast to compare with the stored int.
    QCOMPARE(s->getInt(OPT_FONT_WEIGHT), int(font.weight()));
    // The default command brings the font back to the first defaults, not the current QFont.
    s->setString(OPT_DEF_FONT_FAMILY, QStringLiteral("First Family"));
    // The OPT_DEF_ settings act as the source and the OPT_ ones as the copy. Both families are
    // given different texts here, so the result shows which one setDefaults() reads.
    s->setString(OPT_FONT_FAMILY, QStringLiteral("User Family"));
    s->setInt(OPT_FONT_POINTSIZE, 77);
    s->setInt(I_MODE, 3);
    s->setDefaults();
    QCOMPARE(s->getString(OPT_FONT_FAMILY), QStringLiteral("First Family"));
    QCOMPARE(s->getString(OPT_DEF_FONT_FAMILY), QStringLiteral("First Family"));
    // The 77 is gone, and because OPT_DEF_FONT_POINTSIZE was left alone the size returns to that
    // of the default font.
    QCOMPARE(s->getInt(OPT_FONT_POINTSIZE), font.pointSize());
    QCOMPARE(s->getInt(I_MODE), 0);
}

void TestSettings::memoryLimits_data() {
    QTest::addColumn<qulonglong>("physMb");
    QTest::addColumn<qulonglong>("appMb");
    QTest::addColumn<qulonglong>("cacheMb");
    // Above 100 MB a reserve of 100 is taken off, and the cache gets half of the rest: 8192 - 100
    // = 8092, and 8092 / 2 = 4046.
    QTest::newRow("8192") << 8192ULL << 8092ULL << 4046ULL;
    // Exactly 100 is not above the limit, so nothing is taken off: 100 for the application, 50 for
    // the cache.
    QTest::newRow("100") << 100ULL << 100ULL << 50ULL;
    // One megabyte more leaves 101 - 100 = 1. Halving that would give 0, so the cache keeps the
    // whole 1.
    QTest::newRow("101") << 101ULL << 1ULL << 1ULL;
    // An application limit of 2 is not halved either. At 3 halving sets in, and integer division
    // gives 1.
    QTest::newRow("2") << 2ULL << 2ULL << 2ULL;
    QTest::newRow("3") << 3ULL << 3ULL << 1ULL;
    QTest::newRow("0") << 0ULL << 0ULL << 0ULL;
}

void TestSettings::memoryLimits() {
    QFETCH(qulonglong, physMb);
    QFETCH(qulonglong, appMb);
    QFETCH(qulonglong, cacheMb);
    // The outputs start at 1, so a function that left them unwritten would fail the row that
    // expects 0.
    qulonglong app = 1, cache = 1;
    // A part megabyte is dropped.
    AppSettings::memoryLimits(physMb * 1048576ULL + 12345, &app, &cache);
    QCOMPARE(app, appMb * 1048576ULL);
    QCOMPARE(cache, cacheMb * 1048576ULL);

    // The store's default comes from this machine's memory.
    qulonglong eApp = 0, eCache = 0;
    // The expected default runs through memoryLimits as well, whose arithmetic the rows above pin
    // down. Both factors are widened to 64 bits before they are multiplied.
    AppSettings::memoryLimits(qulonglong(sysconf(_SC_PHYS_PAGES)) * qulonglong(sysconf(_SC_PAGE_SIZE)), &eApp,
                              &eCache);
    // Without this, two zeros would agree and the comparison below would prove nothing.
    QVERIFY(eApp > 0);
    QCOMPARE(settingULongLong(APP_MAX_SIZE), eApp);
    QCOMPARE(settingULongLong(CACHE_APP_MAX_SIZE), eCache);
}

void TestSettings::explorerPath_data() {
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QString>("expected");
    // Relative folders are expected to be resolved against the current folder, so the expectation
    // is built from it at run time.
    const QString cwd = QDir::currentPath();
    QTest::newRow("none") << QStringList{"PATH=/usr/bin", "HOME=/root"} << QString();
    // With SystemDrive alone the path is put together with forward slashes and a fixed "windows"
    // folder.
    QTest::newRow("systemdrive") << QStringList{"PATH=/x", "SystemDrive=C:"}
                                 << QStringLiteral("C:/windows/explorer.exe");
    // WINDIR is taken although both other variables are set, and its value is cleaned, so
    // "/win/./sys" becomes "/win/sys". The file name is joined with a backslash here, unlike in
    // the SystemDrive case.
    QTest::newRow("windir wins") << QStringList{"SystemDrive=C:", "SYSTEMROOT=/sr", "WINDIR=/win/./sys"}
                                 << QStringLiteral("/win/sys\\explorer.exe");
    // SystemRoot beats SystemDrive. The names are spelled SYSTEMROOT and SystemRoot, WINDIR and
    // windir across the rows because their case does not matter.
    QTest::newRow("systemroot") << QStringList{"SystemDrive=C:", "SystemRoot=/sr"}
                                << QStringLiteral("/sr\\explorer.exe");
    QTest::newRow("relative made absolute")
        << QStringList{"windir=rel"} << cwd + QStringLiteral("/rel\\explorer.exe");
}

void TestSettings::explorerPath() {
    QFETCH(QStringList, env);
    QFETCH(QString, expected);
    // The environment is handed in as a list, so the result does not depend on the variables of
    // the machine running the test.
    QCOMPARE(AppSettings::explorerPathFromEnvironment(env), expected);
}

void TestSettings::setterChangeFlag() {
    AppSettings *s = AppSettings::instance();
    QVERIFY(s->isChanged()); // filling defaults into an empty store
    // Filling in the defaults has raised the flag, so it is cleared before each step that has to
    // show whether a setter raises it.
    s->setChanged(false);

    s->setInt(NODE_LEVEL_DEF, 1); // equals the default
    QVERIFY(!s->isChanged());
    s->setInt(NODE_LEVEL_DEF, 2);
    QVERIFY(s->isChanged());
    s->setInt(NODE_LEVEL_DEF, 1); // no setter clears the flag
    QVERIFY(s->isChanged());
    s->setChanged(false);

    const double d = s->getDouble(VIEW_SIM_VAL_VALID);
    // Writing back the value just read must not count as a change.
    s->setDouble(VIEW_SIM_VAL_VALID, d);
    QVERIFY(!s->isChanged());
    // nextafter gives the closest larger double. The flag rises even for this smallest step, so
    // the setter compares exactly; a fuzzy comparison would lose the write.
    s->setDouble(VIEW_SIM_VAL_VALID, std::nextafter(d, 2.0));
    QVERIFY(s->isChanged());
    s->setChanged(false);

    s->setULongLong(APP_MAX_SIZE, 0xFFFFFFFFFFFFFFFFULL);
    QVERIFY(s->isChanged());
    s->setChanged(false);
    // The two values differ in the lowest bit alone. Converted to double both would become 2 to
    // the power of 64 and look equal.
    s->setULongLong(APP_MAX_SIZE, 0xFFFFFFFFFFFFFFFEULL); // all 64 bits compared
    QVERIFY(s->isChanged());
    s->setChanged(false);

    // Compared in the setter's type: string "5" replaced by int 5 is no change but the kind changes.
    s->setString(LANG, QStringLiteral("5"));
    s->setChanged(false);
    // The stored "5" converts to 5, which equals the new value, so the flag stays clear. The value
    // is still stored again, now as an int: a setter can change the kind without marking a change.
    s->setInt(LANG, 5);
    QVERIFY(!s->isChanged());
    QCOMPARE(s->getValue(LANG).typeId(), int(QMetaType::Int));

    s->setStringList(TOOLBAR_BIN_ID, {QStringLiteral("VIEW_SIM_TYPE")});
    QVERIFY(!s->isChanged());
    // A trailing empty item makes the list differ, so length counts and not just the visible
    // texts.
    s->setStringList(TOOLBAR_BIN_ID, {QStringLiteral("VIEW_SIM_TYPE"), QString()});
    QVERIFY(s->isChanged());
    s->setChanged(false);

    s->setIntList(GRP_SIM_TYPE_LIST, QList<int>(7, 2));
    QVERIFY(!s->isChanged());
    // Same item value but six items instead of seven, which is a change.
    s->setIntList(GRP_SIM_TYPE_LIST, QList<int>(6, 2));
    QVERIFY(s->isChanged());
    s->setChanged(false);

    s->setDoubleList(VIEW_SIM_VAL_LIMIT_LOW_LIST, QList<double>(7, 0.8));
    QVERIFY(!s->isChanged());
    s->setDoubleList(VIEW_SIM_VAL_LIMIT_LOW_LIST, QList<double>(7, 0.81));
    QVERIFY(s->isChanged());
    s->setChanged(false);

    // The default of this list is empty, so writing an empty one changes nothing.
    s->setBoolList(FRM_B_MODE_ORG_LIST, {});
    QVERIFY(!s->isChanged());
    s->setBoolList(FRM_B_MODE_ORG_LIST, {true, false});
    QVERIFY(s->isChanged());
    s->setChanged(false);
    s->setBoolList(FRM_B_MODE_ORG_LIST, {true, false});
    QVERIFY(!s->isChanged());
    // The bools are kept as items of a QVariantList, so the list is read through getValue here.
    QCOMPARE(s->getValue(FRM_B_MODE_ORG_LIST).toList(), (QVariantList{true, false}));
}

void TestSettings::missingIdReadsZero() {
    AppSettings *s = AppSettings::instance();
    // SETTING_END is a valid id with a key name but no stored value, which makes it the sample for
    // reading an absent setting. Each typed getter then gives the zero or empty value of its type.
    QVERIFY(!s->hasValue(SETTING_END));
    QCOMPARE(s->getString(SETTING_END), QString());
    QCOMPARE(s->getBool(SETTING_END), false);
    QCOMPARE(s->getInt(SETTING_END), 0);
    QCOMPARE(s->getULongLong(SETTING_END), 0ULL);
    QCOMPARE(s->getDouble(SETTING_END), 0.0);
    QVERIFY(s->getStringList(SETTING_END).isEmpty());
    QVERIFY(s->getIntList(SETTING_END).isEmpty());
    QVERIFY(s->getDoubleList(SETTING_END).isEmpty());
    QVERIFY(!s->hasValue(SETTING_END)); // reads never insert

    // Writing the zero of a type to a missing id stores it without marking a change.
    s->setChanged(false);
    // An absent int reads as 0, so writing 0 compares equal and leaves the flag alone, yet the
    // value is inserted. hasValue() can therefore turn true without a change being marked.
    s->setInt(SETTING_END, 0);
    QVERIFY(s->hasValue(SETTING_END));
    QVERIFY(!s->isChanged());
}

void TestSettings::releaseGivesFreshDefaults() {
    AppSettings *s = AppSettings::instance();
    s->setInt(I_MODE, 4);
    // Clears the flag on the old instance, so the raised flag seen below must come from filling
    // the new one.
    s->setChanged(false);
    AppSettings::release();
    // The old pointer is not used after release(); the new instance is fetched under another name.
    AppSettings *t = AppSettings::instance();
    QCOMPARE(t->getInt(I_MODE), 0);
    QVERIFY(t->isChanged());
    // A platform without fonts may report an empty default family. In that case an empty setting
    // is accepted.
    QVERIFY(!t->getString(OPT_DEF_FONT_FAMILY).isEmpty() || QFont().family().isEmpty());
}

void TestSettings::iniFormat_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // "gen" stands for a file with a [General] heading, whose case and line ends do not matter.
    // "org" stands for lines of key, type code and value separated by tabs, and an empty text for
    // neither.
    QTest::newRow("Qt4 heading") << QByteArray("[General]\nLANG=en\n") << QStringLiteral("gen");
    QTest::newRow("lower case heading") << QByteArray("[general]\r\nLANG=en\r\n") << QStringLiteral("gen");
    QTest::newRow("upper case heading") << QByteArray("[GENERAL]\n") << QStringLiteral("gen");
    QTest::newRow("old format") << QByteArray("LANG\tS\tja\nI_MODE\tI\t0\n") << QStringLiteral("org");
    // Recognising the old format ignores the case of the key, although settingIdOfKey itself
    // respects it.
    QTest::newRow("old format, key case") << QByteArray("Lang\tS\tja\n") << QStringLiteral("org");
    // The same three fields divided by blanks are not recognised; the tab is required.
    QTest::newRow("blank instead of tab") << QByteArray("LANG S ja\n") << QString();
    QTest::newRow("other section") << QByteArray("[Other]\nA=1\n") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestSettings::iniFormat() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QVERIFY(testutil::writeFile(path, bytes));
    QCOMPARE(AppSettings::iniFormat(path), expected);
    // An absent file gives the same empty answer as an unrecognised one, so the result cannot tell
    // the two apart.
    QCOMPARE(AppSettings::iniFormat(dir.filePath(QStringLiteral("missing.ini"))), QString());
}

void TestSettings::loadQt4Ini() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavo.ini"));
    // As the Qt 4 program wrote it: non-ASCII as \x escapes, quoted texts with commas,
    // lists separated by ", ", a one-item list as its item alone.
    const QByteArray text = "[General]\n"
                            "VERSION=0.0.1\n"
                            "LANG=en\n"
                            "NODE_LEVEL_DEF=abc\n"
                            "EDGE_LEVEL_DEF=3\n"
                            "FRM_MODE_LIST=BIN_FILE, --, BIN_GROUP, OPENCV_FILE.2\n"
                            "I_MODE=2\n"
                            "GRP_SIM_TYPE_LIST=3\n"
                            "VIEW_SIM_VAL_LIMIT_LOW_LIST=0.5, x, 0.6\n"
                            "VIEW_SIM_VAL_VALID_LIST=0.25, 0.5, 0.75, 1, 1, 1, 1, 1\n"
                            "FRM_B_MODE_ORG_LIST=true, false\n"
                            "ACT_MODE_OPENCV0_ETC=\\x30d5\\x30a1\\x30a4\\x30eb, expl, .e.tavo\n"
                            "TOOLBAR_BIN_ID=VIEW_SIM_TYPE2\n"
                            "TOOLBAR_SYS_ID=@Invalid()\n"
                            "COMP_EMP_HEAD=\"<b style=\\\"color:red;\\\">\"\n"
                            "TABLE_STATE=\"0,1//5,6\"\n"
                            "KB_DOUBLE_CLICK=\" \"\n"
                            "VIEW_SIM_VAL_VALID=0.75\n"
                            "APP_MAX_SIZE=123456789012\n"
                            "B_UNION_DUST=false\n"
                            "SIM_VAL_FORMAT=%s%n\n"
                            "INI_VER=5\n"
                            "WEK=true\n";
    // INI_VER=5 in this text is the current number, so the mode list of the file stands and is not
    // replaced by a newer layout.
    QVERIFY(testutil::writeFile(path, text));
    AppSettings *s = AppSettings::instance();
    QVERIFY(s->load(path));
    // The flag is clear after the load even though normalisation has cut and extended several
    // lists.
    QVERIFY(!s->isChanged());
    // Loading from an explicit path also makes it the path for later calls without one.
    QCOMPARE(AppSettings::rememberedPath(), path);

    QCOMPARE(s->getString(VERSION), QStringLiteral("0.0.1"));
    QCOMPARE(s->getString(LANG), QStringLiteral("en"));
    QCOMPARE(s->getInt(NODE_LEVEL_DEF), 1); // not a number: default stays
    QCOMPARE(s->getInt(EDGE_LEVEL_DEF), 3);
    // An INI file delivers texts, so the value must have been converted to the kind of the setting
    // rather than stored as "3".
    QCOMPARE(s->getValue(EDGE_LEVEL_DEF).typeId(), int(QMetaType::Int));
    QCOMPARE(s->getInt(I_MODE), 2);
    // Three modes: per-mode lists have three items.
    QCOMPARE(s->getIntList(GRP_SIM_TYPE_LIST), (QList<int>{3, 2, 2}));
    // FRM_MODE_LIST has four items, one of them "--", hence three modes. From "0.5, x, 0.6" the
    // unreadable x is dropped, leaving two items, and 0.8 fills the third place.
    QCOMPARE(s->getDoubleList(VIEW_SIM_VAL_LIMIT_LOW_LIST), (QList<double>{0.5, 0.6, 0.8}));
    // Eight items in the file are cut to the first three.
    QCOMPARE(s->getDoubleList(VIEW_SIM_VAL_VALID_LIST), (QList<double>{0.25, 0.5, 0.75}));
    // Not named in the file, so its seven default items are cut to three as well. Normalisation
    // covers settings the file does not mention.
    QCOMPARE(s->getDoubleList(VIEW_SIM_VAL_LIMIT_EDGE_LIST), (QList<double>{0.7, 0.7, 0.7}));
    QCOMPARE(s->getValue(FRM_B_MODE_ORG_LIST).toList(), (QVariantList{true, false}));
    // The \x escapes must come back as Unicode characters, and the comma list as separate items.
    QCOMPARE(s->getStringList(ACT_MODE_OPENCV0_ETC),
             (QStringList{QString::fromUtf8("ファイル"), QStringLiteral("expl"), QStringLiteral(".e.tavo")}));
    QCOMPARE(s->getStringList(TOOLBAR_BIN_ID), QStringList{QStringLiteral("VIEW_SIM_TYPE2")});
    // "@Invalid()" is how QSettings writes an invalid value. It reads as an empty list and
    // replaces the non-empty default, unlike an absent key.
    QVERIFY(s->getStringList(TOOLBAR_SYS_ID).isEmpty());
    QCOMPARE(s->getString(COMP_EMP_HEAD), QStringLiteral("<b style=\"color:red;\">"));
    // The quotes keep the commas inside one text. Without them the value would be split into a
    // list.
    QCOMPARE(s->getString(TABLE_STATE), QStringLiteral("0,1//5,6"));
    QCOMPARE(s->getString(KB_DOUBLE_CLICK), QStringLiteral(" "));
    QCOMPARE(s->getDouble(VIEW_SIM_VAL_VALID), 0.75);
    // The number needs more than 32 bits, so a detour through int would damage it.
    QCOMPARE(s->getULongLong(APP_MAX_SIZE), 123456789012ULL);
    QCOMPARE(s->getBool(B_UNION_DUST), false);
    // "%s%n" is refused by normalisation, which puts the default pattern in its place.
    QCOMPARE(s->getString(SIM_VAL_FORMAT), QStringLiteral("%4.2f"));
    QCOMPARE(s->getBool(WEK), true);
    // Untouched settings keep their defaults.
    QCOMPARE(s->getInt(MAINWINDOW_WIDTH), 500);
    QCOMPARE(s->getStringList(USER9_DETECTOR), (QStringList{"AVGHASH", "8"}));
}

void TestSettings::loadOldFormatAndMigrate() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.ini"));
    const QByteArray text = "LANG\tS\ten\n"
                            "SIM_VAL_FORMAT\tS\t%5.3f  x\n"
                            "UNKNOWN_KEY\tI\t5\n"
                            "_INI\tI\t1\n"
                            "EDGE_LEVEL_DEF\tI\n"
                            "NODE_LEVEL_DEF\tI\t300\n"
                            "VIEW_NODE_COMP\tI\t3\n"
                            "B_UNION_DUST\tB\t0\n"
                            "CONFIRM_CLOSE_EVENT\tB\tyes\n"
                            "B_CACHE_MEM\tB\t2\n"
                            "VIEW_SIM_VAL_VALID\tD\t0.65\n"
                            "THREAD_PRIORITY\tX\t9\n"
                            "TOOLBAR_USER0_ID\tSL\ta\t\tb\n"
                            "GRP_SIM_TYPE_LIST\tSL\t3\tx\t7\n"
                            "FRM_MODE_LIST\tSL\tBIN_FILE\t--\tBIN_GROUP\n"
                            "COMP_EMP_TAIL\tC\tred\n"
                            "DRIVE_DUST_PATH\tS\n"
                            "INI_VER\tI\t2\n";
    QVERIFY(testutil::writeFile(path, text));
    // The first line has the tab layout, which is what selects the reader for the old format.
    QCOMPARE(AppSettings::iniFormat(path), QStringLiteral("org"));
    AppSettings *s = AppSettings::instance();
    QVERIFY(s->load(path));
    // The migration below replaces many values, yet the flag stays clear after the load.
    QVERIFY(!s->isChanged());

    QCOMPARE(s->getString(LANG), QStringLiteral("en"));
    QCOMPARE(s->getString(SIM_VAL_FORMAT), QStringLiteral("%5.3f  x")); // inner blanks kept, still safe
    QCOMPARE(s->getInt(EDGE_LEVEL_DEF), 1);                             // line without a value skipped
    QCOMPARE(s->getInt(NODE_LEVEL_DEF), 0);                             // out of range
    QCOMPARE(s->getInt(VIEW_NODE_COMP), 3);
    QCOMPARE(s->getBool(B_UNION_DUST), false);
    QCOMPARE(s->getBool(CONFIRM_CLOSE_EVENT), false); // not a number
    // Old bools are numbers: any number other than 0 counts as true, so 2 is true and the
    // unreadable "yes" above is false.
    QCOMPARE(s->getBool(B_CACHE_MEM), true);
    QCOMPARE(s->getDouble(VIEW_SIM_VAL_VALID), 0.65);
    QCOMPARE(s->getInt(THREAD_PRIORITY), 2); // unknown type code
    // Two tabs in a row enclose an empty item. It is kept, because dropping it would shift the
    // items after it.
    QCOMPARE(s->getStringList(TOOLBAR_USER0_ID), (QStringList{"a", "", "b"}));
    // The type code C takes a colour, here given by name, and stores it in the "#rrggbb" form that
    // QColor::name() returns.
    QCOMPARE(s->getString(COMP_EMP_TAIL), QColor(Qt::red).name());
    QCOMPARE(s->getString(DRIVE_DUST_PATH), QString());

    // INI_VER 2: the mode layout is replaced.
    QCOMPARE(s->getInt(INI_VER), 5);
    // The new layout has five modes before the "--" and five after it, ten in all, which is the
    // length the per-mode lists below must have.
    QCOMPARE(s->getStringList(FRM_MODE_LIST),
             (QStringList{"BIN_FILE", "OPENCV_FILE.2", "OPENCV_FILE.6", "OPENCV_FILE.7", "OPENCV_FILE.11",
                          "--", "BIN_GROUP", "OPENCV_GROUP.12", "OPENCV_GROUP.13", "OPENCV_GROUP.14",
                          "OPENCV_GROUP.15"}));
    QCOMPARE(s->getInt(I_MODE), 0);
    // The two-mode list of the file first cut the list read as 3, x, 7 to two items (x reads as 0),
    // then the ten-mode layout extended it.
    QCOMPARE(s->getIntList(GRP_SIM_TYPE_LIST), (QList<int>{3, 0, 2, 2, 2, 2, 2, 2, 2, 2}));
    // The low limits follow the same rule: cut to the two modes of the file, then extended to ten.
    QCOMPARE(s->getDoubleList(VIEW_SIM_VAL_LIMIT_LOW_LIST).size(), 10);
    // Slots used by the new layout get its values, while slots 16 and 17 are cleared, although the
    // defaults give slot 16 a text list and slot 17 a detector.
    QCOMPARE(s->getInt(ACT_MODE_OPENCV15_DETECTOR), 8);
    // value(2) gives an empty text if the list is too short, so the test would fail with a message
    // instead of asserting on the index.
    QCOMPARE(s->getStringList(ACT_MODE_OPENCV15_ETC).value(2), QStringLiteral(".bri_g.tavo"));
    QCOMPARE(s->getInt(ACT_MODE_OPENCV16_DETECTOR), -1);
    QVERIFY(s->getStringList(ACT_MODE_OPENCV17_ETC).isEmpty());
    // The numbers keep the spelling of the layout, such as ".25", because these parameters are
    // stored as texts.
    QCOMPARE(s->getStringList(USER6_DETECTOR),
             (QStringList{"MSER", "5", "60", "14400", ".25", ".2", "200", "1.01", ".003", "5"}));
    QCOMPARE(s->getStringList(USER7_DETECTOR),
             (QStringList{"ORB", "500", "1.2", "8", "31", "0", "2", "0", "31"}));
    QCOMPARE(s->getStringList(USER5_DETECTOR), (QStringList{"SURF", "400", "3", "4"}));
    // Emptied by the migration; the default would be AVGHASH with 8.
    QVERIFY(s->getStringList(USER9_DETECTOR).isEmpty());
    QCOMPARE(s->getStringList(USER0_FS).size(), 8);
}

void TestSettings::binaryValuesFallBack_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("id");
    // A QVariant list that claims four billion items: decoded, it asks for over 100 GB.
    const QByteArray bomb = "@Variant(\\0\\0\\0\\t\\xf0\\xf0\\xf0\\xf0\\xf0)";
    // The value behind "@Variant(" is a serialised QVariant, which QSettings would normally decode
    // as soon as it parses the key.
    QTest::newRow("variant") << "NODE_LEVEL_DEF=" + bomb << int(NODE_LEVEL_DEF);
    QTest::newRow("byte array") << QByteArray("LANG=@ByteArray(ja)") << int(LANG);
    // \x40 is the code of "@", so the marker appears only once the escape is resolved. A search of
    // the raw text for "@Variant(" would miss it.
    QTest::newRow("marker behind escapes")
        << QByteArray("FRM_MODE_LIST=\\x40Variant(\\0\\0\\0\\t\\xf0\\xf0\\xf0\\xf0\\xf0)") << int(FRM_MODE_LIST);
    // The marker stands in the second item, so looking at the start of the value is not enough.
    QTest::newRow("list item") << "FRM_MODE_LIST=BIN_FILE, " + bomb << int(FRM_MODE_LIST);
    // A backslash at the end of a line continues the value on the next one, which puts the marker
    // at the start of a line without a key.
    QTest::newRow("continued line") << "SIM_VAL_FORMAT=\\\n" + bomb << int(SIM_VAL_FORMAT);
    // Another section is parsed when the file is written back.
    QTest::newRow("other section") << "[Other]\nx=" + bomb << 0;
}

// A binary value in the settings file is refused before it is decoded: its setting keeps the
// default with a warning, the other values load, and saving drops the line.
void TestSettings::binaryValuesFallBack() {
    QFETCH(QByteArray, line);
    QFETCH(int, id);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavo.ini"));
    // The line under test sits between a good setting and a foreign key, which shows that refusing
    // it does not take its neighbours along.
    QVERIFY(testutil::writeFile(path, "[General]\nEDGE_LEVEL_DEF=3\n" + line + "\nNOT_A_SETTING=x\n"));
    AppSettings *s = AppSettings::instance();
    // Taken before the load, as a copy of the default that has to survive it.
    const QVariant def = id ? s->getValue(id) : QVariant();
    const QRegularExpression warning(QStringLiteral("binary value"));
    // Announces a warning that must come: Qt Test fails the function if the message does not
    // appear. It has to be registered before the load, and again before the save, since each call
    // uses up one warning.
    QTest::ignoreMessage(QtWarningMsg, warning);
    QVERIFY(s->load(path));
    QCOMPARE(s->getInt(EDGE_LEVEL_DEF), 3);
    if (id) QCOMPARE(s->getValue(id), def);

    QTest::ignoreMessage(QtWarningMsg, warning);
    // save() writes nothing without a change, so one is made here to force the file to be parsed
    // again and rewritten.
    s->setInt(EDGE_LEVEL_DEF, 4);
    QVERIFY(s->save());
    const QByteArray written = testutil::readFile(path);
    // Neither marker may be left in the whole file, foreign sections included, while the unknown
    // key NOT_A_SETTING is carried over.
    QVERIFY2(!written.contains("Variant(") && !written.contains("ByteArray("), written.constData());
    QVERIFY(written.contains("EDGE_LEVEL_DEF=4"));
    QVERIFY(written.contains("NOT_A_SETTING=x"));
}

void TestSettings::loadIniVer4KeepsLayout() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v4.ini"));
    QVERIFY(testutil::writeFile(path, "[General]\nINI_VER=4\nFRM_MODE_LIST=BIN_FILE, AVGHASH_FILE.16\n"
                                      "USER9_DETECTOR=AVGHASH, 16\n"));
    AppSettings *s = AppSettings::instance();
    QVERIFY(s->load(path));
    // The number is raised to 5, but unlike with INI_VER 2 the mode list and the detector texts of
    // the file are kept.
    QCOMPARE(s->getInt(INI_VER), 5);
    QCOMPARE(s->getStringList(FRM_MODE_LIST), (QStringList{"BIN_FILE", "AVGHASH_FILE.16"}));
    QCOMPARE(s->getStringList(USER9_DETECTOR), (QStringList{"AVGHASH", "16"}));
    // Slot 16 keeps its default here, where the migration from INI_VER 2 sets it to -1.
    QCOMPARE(s->getInt(ACT_MODE_OPENCV16_DETECTOR), 9);
    // Two modes in the file, so the seven default items are cut to two.
    QCOMPARE(s->getIntList(GRP_SIM_TYPE_LIST), (QList<int>{2, 2}));
}

void TestSettings::loadMissingFileKeepsChanged() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.ini"));
    AppSettings *s = AppSettings::instance();
    QVERIFY(!s->load(path));
    // The defaults still have no file, so the flag from filling them stays up and the next save
    // writes them.
    QVERIFY(s->isChanged());
    QCOMPARE(s->getIntList(GRP_SIM_TYPE_LIST).size(), 7); // no normalisation on defaults
    // The first save writes the defaults to that path.
    QVERIFY(s->save());
    QVERIFY(!s->isChanged());
    QCOMPARE(AppSettings::iniFormat(path), QStringLiteral("gen"));

    // An unrecognised file reads nothing but clears the flag.
    const QString junk = dir.filePath(QStringLiteral("junk.ini"));
    // The first line fits neither format. The valid-looking LANG line after it is not read, as the
    // format is decided for the file as a whole.
    QVERIFY(testutil::writeFile(junk, "hello\nLANG=en\n"));
    s->setString(LANG, QStringLiteral("xx"));
    QVERIFY(!s->load(junk));
    QVERIFY(!s->isChanged());
    // The text set in memory before the failed load is still there; load() does not go back to the
    // defaults.
    QCOMPARE(s->getString(LANG), QStringLiteral("xx"));
}

void TestSettings::loadUsesBinDirAndRemembersPath() {
    QTemporaryDir dir;
    QVERIFY(testutil::writeFile(dir.filePath(QStringLiteral("tavo.ini")), "[General]\nLANG=de\n"));
    AppSettings *s = AppSettings::instance();
    s->setString(BIN_DIR, dir.path());
    // No path is remembered after fresh(), so load() looks for tavo.ini in the folder given by
    // BIN_DIR.
    QVERIFY(s->load());
    QCOMPARE(s->getString(LANG), QStringLiteral("de"));

    // A remembered path wins over BIN_DIR, for load and for save.
    QTemporaryDir other;
    const QString path = other.filePath(QStringLiteral("x.ini"));
    QVERIFY(testutil::writeFile(path, "[General]\nLANG=fr\n"));
    AppSettings::setRememberedPath(path);
    QVERIFY(s->load());
    QCOMPARE(s->getString(LANG), QStringLiteral("fr"));
    s->setString(LANG, QStringLiteral("it"));
    QVERIFY(s->save());
    // Reads the file with a QSettings of its own, so the check does not rely on the store under
    // test.
    QSettings check(path, QSettings::IniFormat);
    QCOMPARE(check.value(QStringLiteral("LANG")).toString(), QStringLiteral("it"));
}

void TestSettings::normalize_data() {
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<bool>("reDire");
    QTest::addColumn<int>("iMode");
    QTest::addColumn<int>("expectedIMode");
    QTest::addColumn<int>("expectedLen");
    QTest::newRow("empty list") << QStringList() << false << 0 << 0 << 0;
    QTest::newRow("only separators") << QStringList{"--", "--"} << false << 1 << 0 << 0;
    // With FRM_RE_DIRE set, one index past the last mode is allowed: six modes have the indexes 0
    // to 5, and 6 is kept. The following rows show 7 falling back to 0, and 6 doing so when the
    // setting is off.
    QTest::newRow("categorizer index kept")
        << QStringList{"A", "B", "C", "D", "E", "F"} << true << 6 << 6 << 6;
    QTest::newRow("past categorizer") << QStringList{"A", "B", "C", "D", "E", "F"} << true << 7 << 0 << 6;
    QTest::newRow("past last mode") << QStringList{"A", "B", "C", "D", "E", "F"} << false << 6 << 0 << 6;
    QTest::newRow("negative") << QStringList{"A", "B"} << false << -1 << 0 << 2;
    // The separator must be exactly "--". With a leading blank the item counts as a mode, so this
    // list has two modes and index 1 is in range.
    QTest::newRow("blank separator counts") << QStringList{"A", " --", "--"} << false << 1 << 1 << 2;
    // I_MODE counts modes and not list items: seven items less one separator are six modes, and 5
    // is the last valid index.
    QTest::newRow("seven with separator")
        << QStringList{"A", "B", "--", "C", "D", "E", "F"} << false << 5 << 5 << 6;
}

void TestSettings::normalize() {
    QFETCH(QStringList, modes);
    QFETCH(bool, reDire);
    QFETCH(int, iMode);
    QFETCH(int, expectedIMode);
    QFETCH(int, expectedLen);
    AppSettings *s = AppSettings::instance();
    // Each value is set directly, out of range or of the wrong length, because setters store what
    // they are given and normalize() alone puts it right.
    s->setStringList(FRM_MODE_LIST, modes);
    s->setBool(FRM_RE_DIRE, reDire);
    s->setInt(I_MODE, iMode);
    s->setIntList(GRP_SIM_TYPE_LIST, {1, 3, 1, 3});
    s->setInt(GRP_SIM_TYPE_DEF, 7);
    // Eight items are more than the 0, 2 or 6 modes of the rows, so this list tests cutting, while
    // the four-item list above is cut or extended depending on the row.
    s->setDoubleList(VIEW_SIM_VAL_LIMIT_LOW_LIST, QList<double>(8, 0.5));
    s->setStringList(USER_MODE_SUFFIX_LIST, {".a.tavo"});
    s->setStringList(USER_MODE_NAME_LIST, {});
    // 256 is the highest level allowed and stays; 257 on the next line is the first one refused.
    s->setInt(NODE_LEVEL_DEF, 256);
    s->setInt(EDGE_LEVEL_DEF, 257);
    s->setInt(IMG_VIEW_MODE_ENUM, 4);
    s->setInt(VIEW_NODE_NAME, 4);
    s->setInt(VIEW_NODE_COMP, 5);
    s->setInt(VIEW_EDGE_FILTER_LEVEL_ENUM, -1);
    s->setInt(VIEW_NODE_FILTER_LEVEL_ENUM, 7);
    s->setInt(OPT_FONT_WEIGHT, 75);      // a Qt 4 weight
    s->setInt(OPT_DEF_FONT_WEIGHT, 400); // a Qt 6 weight
    s->normalize();

    QCOMPARE(s->getStringList(FRM_MODE_LIST), modes);
    QCOMPARE(s->getInt(I_MODE), expectedIMode);
    // Rebuilds the rule for the expected list: keep the first items and fill up with
    // GRP_SIM_TYPE_DEF. For length 2 that is 1, 3; for length 6 it is 1, 3, 1, 3, 7, 7.
    QList<int> grp = QList<int>{1, 3, 1, 3}.mid(0, expectedLen);
    while (grp.size() < expectedLen)
        grp << 7;
    QCOMPARE(s->getIntList(GRP_SIM_TYPE_LIST), grp);
    QCOMPARE(s->getDoubleList(VIEW_SIM_VAL_LIMIT_LOW_LIST), QList<double>(expectedLen, 0.5));
    QCOMPARE(s->getDoubleList(VIEW_SIM_VAL_LIMIT_HIGH_LIST), QList<double>(expectedLen, 1.0));
    QStringList suffixes{".a.tavo"};
    suffixes = suffixes.mid(0, expectedLen);
    while (suffixes.size() < expectedLen)
        suffixes << QStringLiteral(".x.tavo");
    QCOMPARE(s->getStringList(USER_MODE_SUFFIX_LIST), suffixes);
    QVERIFY(s->getStringList(USER_MODE_NAME_LIST).isEmpty()); // empty stays empty
    QCOMPARE(s->getInt(NODE_LEVEL_DEF), 256);
    QCOMPARE(s->getInt(EDGE_LEVEL_DEF), 0);
    // The value used for an out-of-range choice depends on the setting: this one falls back to 1,
    // VIEW_NODE_NAME to 0.
    QCOMPARE(s->getInt(IMG_VIEW_MODE_ENUM), 1);
    QCOMPARE(s->getInt(VIEW_NODE_NAME), 0);
    QCOMPARE(s->getInt(VIEW_NODE_COMP), 5);
    QCOMPARE(s->getInt(VIEW_EDGE_FILTER_LEVEL_ENUM), 1);
    QCOMPARE(s->getInt(VIEW_NODE_FILTER_LEVEL_ENUM), 7);
    // 75 was bold on the Qt 4 scale and becomes the Qt 6 value of bold, 700. A weight of 400 is
    // recognised as already being on the new scale and is left alone.
    QCOMPARE(s->getInt(OPT_FONT_WEIGHT), int(QFont::Bold));
    QCOMPARE(s->getInt(OPT_DEF_FONT_WEIGHT), 400);
}

void TestSettings::saveWithoutChangeLeavesFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavo.ini"));
    AppSettings *s = AppSettings::instance();
    QVERIFY(s->save(path)); // defaults are a change
    QVERIFY(!s->isChanged());
    // An old timestamp makes any rewrite visible.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    const QByteArray before = testutil::readFile(path);

    // Drops the store and its remembered path, so the values compared next come from the file.
    fresh();
    s = AppSettings::instance();
    QVERIFY(s->load(path));
    s->setInt(MAINWINDOW_WIDTH, s->getInt(MAINWINDOW_WIDTH)); // equal write-back
    QVERIFY(!s->isChanged());
    // Both calls return true although nothing is written: having nothing to save counts as
    // success.
    QVERIFY(s->save(path));
    QVERIFY(s->save());
    // The timestamp shows a rewrite even if it had produced the same bytes.
    QCOMPARE(QFileInfo(path).lastModified(), old);
    QCOMPARE(testutil::readFile(path), before);

    s->setInt(MAINWINDOW_WIDTH, 640);
    QVERIFY(s->save());
    // The counterpart: one real change is enough for the next save to rewrite the file.
    QVERIFY(QFileInfo(path).lastModified() != old);
    QVERIFY(testutil::readFile(path).contains("MAINWINDOW_WIDTH=640"));
}

void TestSettings::saveRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    AppSettings *s = AppSettings::instance();
    // Non-ASCII characters, a comma, quotes, a semicolon and an equals sign all have a meaning or
    // need escaping in an INI file.
    s->setString(LANG, QString::fromUtf8("日本語, \"quoted\"; =x"));
    s->setString(TABLE_STATE, QStringLiteral("1,0//7,8"));
    s->setString(KB_DOUBLE_CLICK, QStringLiteral(" "));
    // QSettings marks its special values with a leading "@", so a plain text that starts with one
    // has to be escaped on writing.
    s->setString(MAINWINDOW_STATE, QStringLiteral("@starts with at"));
    s->setString(FRM_DIRCATE_CTFILE, QString());
    s->setBool(B_UNION_DUST, false);
    s->setInt(MAINWINDOW_X, -17);
    s->setULongLong(APP_MAX_SIZE, 0xFFFFFFFFFFFFFFFFULL);
    // The sum is not exactly 0.3, so it survives only if enough digits are written to restore the
    // same double.
    s->setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.1 + 0.2);
    // Two modes, which sets the length of the per-mode lists below. Those with two items stay as
    // they are in normalize().
    s->setStringList(FRM_MODE_LIST, {"BIN_FILE", "--", "OPENCV_FILE.2"});
    s->setStringList(TOOLBAR_SYS_ID, {});                       // emptied list with a non-empty default
    s->setStringList(TOOLBAR_BIN_ID, {QStringLiteral("a, b")}); // one item holding a comma
    s->setStringList(TOOLBAR_USER0_ID, {QString()});            // one empty item
    s->setStringList(USER9_DETECTOR, {});
    s->setStringList(RECENT_FILE_LIST, {"/x/a b.tavo", "/y/c,d.tavo"});
    // One item for two modes: normalize() extends it to 3, 2, the value expected at the end of the
    // test.
    s->setIntList(GRP_SIM_TYPE_LIST, {3});
    s->setDoubleList(VIEW_SIM_VAL_LIMIT_EDGE_LIST, {0.75, 1.0 / 3.0});
    s->setBoolList(FRM_B_MODE_ORG_LIST, {false, true, true});
    s->setStringList(USER_MODE_NAME_LIST, {"n1", "n2"});
    s->setInt(INI_VER, 5);
    s->normalize(); // so that the load's normalisation changes nothing
    QVERIFY(s->isChanged());

    // Filled in id order from 0, so the index into the list is the setting id.
    QList<QVariant> before;
    for (int id = 0; id <= SETTING_END; ++id)
        before << s->getValue(id);
    QVERIFY(s->save(path));
    QVERIFY(!s->isChanged());

    // Load from a copy so that nothing cached for the written path can help.
    const QString copy = dir.filePath(QStringLiteral("b.ini"));
    QVERIFY(QFile::copy(path, copy));
    fresh();
    s = AppSettings::instance();
    // VERSION is never written, so the load has nothing to replace this text with and it must
    // still be there afterwards.
    s->setString(VERSION, QStringLiteral("kept"));
    QVERIFY(s->load(copy));
    for (int id = 1; id < SETTING_END; ++id) {
        // These four settings are not written by save(), so they have nothing to come back from.
        if (id == VERSION || id == BIN_DIR || id == B_LOG || id == WEK) continue;
        const QVariant &e = before.at(id);
        QVariant expected = e;
        if (e.typeId() == QMetaType::QVariantList) {
            // Compare element kinds as the typed readers see them.
            if (id == FRM_B_MODE_ORG_LIST) {
                // checkValue would read a list of bools as doubles, so the stored items are
                // compared directly.
                QCOMPARE(s->getValue(id).toList(), e.toList());
                continue;
            }
        }
        checkValue(id, expected);
        // A failed comparison in checkValue returns from that function alone. Without this test
        // the loop would go on and the key at fault would not be named.
        if (QTest::currentTestFailed()) {
            qWarning("differs: %s", settingKeyName(id));
            return;
        }
    }
    QCOMPARE(s->getString(VERSION), QStringLiteral("kept"));
    QCOMPARE(s->getStringList(TOOLBAR_SYS_ID), QStringList());
    QCOMPARE(s->getStringList(TOOLBAR_USER0_ID), QStringList{QString()});
    QCOMPARE(s->getIntList(GRP_SIM_TYPE_LIST), (QList<int>{3, 2}));
}

void TestSettings::neverWrittenKeys() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tavo.ini"));
    AppSettings *s = AppSettings::instance();
    // Both settings are moved off their defaults, so their absence below is not just a matter of
    // default values being left out.
    s->setBool(WEK, true);
    s->setBool(B_LOG, true);
    QVERIFY(s->save(path));
    {
        const QByteArray text = testutil::readFile(path);
        QVERIFY(text.startsWith("[General]"));
        // The line break in front ties the match to the start of a line, so a longer key that ends
        // in the same letters does not count.
        for (const char *k : {"VERSION=", "BIN_DIR=", "B_LOG=", "WEK="})
            QVERIFY2(!text.contains(QByteArray("\n") + k), k);
        QVERIFY(text.contains("\nDDEBUG="));
        QVERIFY(text.contains("\nINI_VER=5"));
    }

    // Present in a file by hand: the first three are deleted at the next save, WEK stays as written.
    const QString hand = dir.filePath(QStringLiteral("hand.ini"));
    QVERIFY(
        testutil::writeFile(hand, "[General]\nVERSION=1\nBIN_DIR=/x\nB_LOG=true\nWEK=true\nOTHER=keep\n"));
    fresh();
    s = AppSettings::instance();
    QVERIFY(s->load(hand));
    QCOMPARE(s->getBool(WEK), true);
    // The file must keep WEK=true: the value in memory has changed, but this key is neither
    // updated nor removed.
    s->setBool(WEK, false);
    // Makes sure there is a change that save() will write, since the three keys are removed only
    // when the file is rewritten.
    s->setInt(MAINWINDOW_HEIGHT, 321);
    QVERIFY(s->save());
    const QByteArray text = testutil::readFile(hand);
    QVERIFY(!text.contains("VERSION="));
    QVERIFY(!text.contains("BIN_DIR="));
    QVERIFY(!text.contains("B_LOG="));
    QVERIFY(text.contains("WEK=true"));
    QVERIFY(text.contains("OTHER=keep"));
    QVERIFY(text.contains("MAINWINDOW_HEIGHT=321"));
}

void TestSettings::failedSaveKeepsFlag() {
    QTemporaryDir dir;
    AppSettings *s = AppSettings::instance();
    s->setInt(MAINWINDOW_WIDTH, 800);
    // A folder where the file should be: the write cannot succeed (even for root).
    const QString blocked = dir.filePath(QStringLiteral("blocked.ini"));
    // A folder with the name of the file blocks the write whatever rights the user has.
    QVERIFY(QDir().mkpath(blocked));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be written")));
    QVERIFY(!s->save(blocked));
    // The flag must survive the failure, or the save below would see no change and write nothing.
    QVERIFY(s->isChanged());

    // Over an old-format file the write works and replaces it.
    const QString old = dir.filePath(QStringLiteral("old.ini"));
    QVERIFY(testutil::writeFile(old, "LANG\tS\ten\nI_MODE\tI\t1\n"));
    // The old file is not loaded first. It is replaced by the values in memory, in the new format.
    QVERIFY(s->save(old));
    QVERIFY(!s->isChanged());
    QCOMPARE(AppSettings::iniFormat(old), QStringLiteral("gen"));
    QVERIFY(testutil::readFile(old).contains("MAINWINDOW_WIDTH=800"));
}

void TestSettings::simValFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("safe");
    // Accepted patterns hold exactly one conversion of type e, f, F or g with a modest width and
    // precision. Flags, the length letter l, plain text around it and %% are allowed.
    QTest::newRow("default") << "%4.2f" << true;
    QTest::newRow("g") << "%.3g" << true;
    QTest::newRow("flags e") << "%-8.1e" << true;
    QTest::newRow("all flags") << "%+0# 6.3F" << true;
    QTest::newRow("plain f") << "%f" << true;
    QTest::newRow("lf") << "%lf" << true;
    QTest::newRow("text around") << "%5.3f  x" << true;
    QTest::newRow("percent escape") << "%4.2f%%" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no conversion") << "abc" << false;
    QTest::newRow("only escape") << "%%" << false;
    // The value is passed to a printf-style call as one double. A conversion that expects a
    // pointer, an int or a second argument would read something that was not passed.
    QTest::newRow("string") << "%s" << false;
    QTest::newRow("store count") << "%4.2f%n" << false;
    QTest::newRow("int") << "%d" << false;
    QTest::newRow("two") << "%4.2f %4.2f" << false;
    // The star takes its width from a further int argument, which the call does not supply.
    QTest::newRow("star width") << "%*.2f" << false;
    QTest::newRow("huge width") << "%999f" << false;
    QTest::newRow("huge precision") << "%.100f" << false;
    // L expects a long double, whose size can differ from the double that is passed.
    QTest::newRow("long double") << "%Lf" << false;
    QTest::newRow("positional") << "%1$f" << false;
    // The last percent starts a conversion that never ends; written as %% the same text is
    // accepted above.
    QTest::newRow("dangling percent") << "%4.2f%" << false;
    QTest::newRow("no type") << "%4.2" << false;
    QTest::newRow("hex float") << "%a" << false;
}

void TestSettings::simValFormat() {
    QFETCH(QString, format);
    QFETCH(bool, safe);
    QCOMPARE(isSafeSimValFormat(format), safe);

    // Normalisation after a load keeps a safe pattern and replaces an unsafe one.
    AppSettings *s = AppSettings::instance();
    s->setString(SIM_VAL_FORMAT, format);
    s->normalize();
    QCOMPARE(s->getString(SIM_VAL_FORMAT), safe ? format : QStringLiteral("%4.2f"));
}

void TestSettings::formatSimVal() {
    // The leading :: is needed because the member function of the same name hides the free one
    // inside this class.
    QCOMPARE(::formatSimVal(0.5), QStringLiteral("0.50"));
    AppSettings::instance()->setString(SIM_VAL_FORMAT, QStringLiteral("%.3g"));
    // %.3g keeps three significant digits, not three decimals.
    QCOMPARE(::formatSimVal(0.123456), QStringLiteral("0.123"));
    // Set directly (no normalisation in between): still formatted safely.
    AppSettings::instance()->setString(SIM_VAL_FORMAT, QStringLiteral("%s%s%n"));
    // The refused pattern is still in the store, so formatting has to check it itself and fall
    // back to %4.2f.
    QCOMPARE(::formatSimVal(0.25), QStringLiteral("0.25"));
    // The minus sign aligns to the left: "2.0" is filled up to six characters with three blanks,
    // and the brackets are plain text.
    QCOMPARE(formatSimValWith(QStringLiteral("[%-6.1f]"), 2.0), QStringLiteral("[2.0   ]"));
    QCOMPARE(formatSimValWith(QStringLiteral("%d"), 1.0), QStringLiteral("1.00"));
    // The texts of values seen before follow the format they are asked with, and the sign of a
    // zero is kept.
    for (int round = 0; round < 2; ++round)
        for (const char *format : {"%4.2f", "%.3g", "<%5.1f>"})
            for (double v : {0.875, 0.5, 1.0 / 3.0, 0.0, -0.0, -0.25})
                QCOMPARE(formatSimValWith(QString::fromLatin1(format), v), QString::asprintf(format, v));
    // The bytes a pair keeps follow the current format too, also for values whose bytes were
    // made under another one, and for the values formatted each time.
    for (int round = 0; round < 2; ++round)
        for (const char *format : {"%4.2f", "%.3g", "<%5.1f>", "%s"}) {
            // The format changes between passes while the values repeat, so bytes kept under the
            // previous format would show up as a mismatch. The second round meets values that were
            // seen before.
            AppSettings::instance()->setString(SIM_VAL_FORMAT, QString::fromLatin1(format));
            // 0.0 and -0.0 compare equal but print differently, and a NaN does not even equal
            // itself, so neither can be told apart or found by plain comparison.
            for (double v : {0.875, 0.5, 1.0 / 3.0, 0.0, -0.0, -0.25, std::nan("")}) {
                const QByteArray bytes = formatSimValLatin1(v);
                QCOMPARE(bytes, ::formatSimVal(v).toLatin1());
                // qstrcmp gives 0 for equal texts, so "%s" takes the second branch, which expects
                // the default pattern.
                QCOMPARE(bytes, qstrcmp(format, "%s") ? QString::asprintf(format, v).toLatin1()
                                                      : QString::asprintf("%4.2f", v).toLatin1());
            }
        }
}

void TestSettings::concurrentReadersAndWriter() {
    AppSettings *s = AppSettings::instance();
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    QList<QThread *> readers;
    for (int t = 0; t < 3; ++t) {
        // The threads capture the locals of this function by reference, so all of them must be
        // joined before it returns.
        readers << QThread::create([&] {
            while (!stop.load()) {
                const QStringList l = settingStringList(RECENT_FILE_LIST);
                // Lists are written with three items, and an empty one can be seen before the
                // first write. Any other length would be a list caught half written.
                if (!l.isEmpty() && l.size() != 3) ++bad;
                const QList<double> d = settingDoubleList(VIEW_SIM_VAL_LIMIT_LOW_LIST);
                if (d.size() != 7 && d.size() != 2) ++bad;
            }
        });
        readers.last()->start();
    }
    for (int i = 0; i < 2000; ++i) {
        s->setStringList(RECENT_FILE_LIST, {QString::number(i), "b", "c"});
        // Lengths 7 and 2 alternate, so a reader can recognise a mixed state by the size alone.
        s->setDoubleList(VIEW_SIM_VAL_LIMIT_LOW_LIST,
                         (i % 2) ? QList<double>(7, 0.8) : QList<double>{0.1, 0.2});
    }
    stop = true;
    for (QThread *t : readers) {
        t->wait();
        delete t;
    }
    // The readers just count, and the result is compared here, after they have been joined.
    QCOMPARE(bad.load(), 0);
}

// Typed reads are kept between writes: every way a value can change must be seen by the next
// read, whichever type read it before.
void TestSettings::typedReadsFollowEveryWrite_data() {
    QTest::addColumn<QString>("how");
    // One row for each way the stored values can change: the setters, both file readers,
    // normalisation and release.
    for (const char *how : {"setInt", "setDouble", "setBool", "setString", "setULongLong", "readIni",
                            "readOldIni", "normalize", "release"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestSettings::typedReadsFollowEveryWrite() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    AppSettings *s = AppSettings::instance();
    // An int, a double and a bool setting, off their defaults, each also read as the other types.
    s->setInt(NE_MAX, 77);
    s->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, 0.25);
    s->setBool(VIEW_THUMBNAIL, false);
    s->setInt(NODE_LEVEL_DEF, 300);
    // Each setting is read in its own type, and two also in another: 77 as a bool is true, 0.25 as
    // an int is 0. A kept value must not be served to a getter of a different type.
    const auto readAll = [&] {
        return std::make_tuple(s->getInt(NE_MAX), s->getDouble(VIEW_SIM_VAL_LIMIT_EDGE), s->getBool(VIEW_THUMBNAIL),
                               s->getInt(NODE_LEVEL_DEF), s->getBool(NE_MAX), s->getInt(VIEW_SIM_VAL_LIMIT_EDGE));
    };
    const quint64 before = AppSettings::writeSerial();
    // Twice: the second read comes from what the first kept.
    QCOMPARE(readAll(), std::make_tuple(77, 0.25, false, 300, true, 0));
    QCOMPARE(readAll(), std::make_tuple(77, 0.25, false, 300, true, 0));
    QCOMPARE(AppSettings::writeSerial(), before); // reads write nothing

    // What the change leaves: NE_MAX as int, VIEW_THUMBNAIL as bool (-1: not checked here).
    int ne = 25;
    int thumb = 1;
    // Stays -1 for the two file rows, whose files do not name this setting.
    double edge = -1;
    if (how == "setInt") {
        s->setInt(NE_MAX, 25);
        s->setInt(VIEW_THUMBNAIL, 1);
        s->setInt(VIEW_SIM_VAL_LIMIT_EDGE, 2);
        edge = 2.0;
    } else if (how == "setDouble") {
        s->setDouble(NE_MAX, 25.0);
        s->setDouble(VIEW_THUMBNAIL, 1.0);
        s->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, 0.75);
        edge = 0.75;
    } else if (how == "setBool") {
        s->setBool(NE_MAX, true);
        s->setBool(VIEW_THUMBNAIL, true);
        s->setBool(VIEW_SIM_VAL_LIMIT_EDGE, true);
        // A stored true reads as the int 1, so the 25 expected elsewhere does not apply.
        ne = 1;
        edge = 1.0;
    } else if (how == "setString") {
        s->setString(NE_MAX, QStringLiteral("25"));
        s->setString(VIEW_THUMBNAIL, QStringLiteral("true"));
        s->setString(VIEW_SIM_VAL_LIMIT_EDGE, QStringLiteral("0.5"));
        edge = 0.5;
    } else if (how == "setULongLong") {
        s->setULongLong(NE_MAX, 25);
        s->setULongLong(VIEW_THUMBNAIL, 1);
        s->setULongLong(VIEW_SIM_VAL_LIMIT_EDGE, 3);
        edge = 3.0;
    } else if (how == "readIni") {
        const QString path = dir.filePath(QStringLiteral("t.ini"));
        QVERIFY(testutil::writeFile(path, "[General]\nNE_MAX=25\nVIEW_THUMBNAIL=true\n"));
        QVERIFY(s->load(path));
    } else if (how == "readOldIni") {
        const QString path = dir.filePath(QStringLiteral("old.ini"));
        QVERIFY(testutil::writeFile(path, "LANG\tS\ten\nNE_MAX\tI\t25\nVIEW_THUMBNAIL\tB\t1\n"));
        QVERIFY(s->load(path));
    } else if (how == "normalize") {
        // A level out of range, kept as it was set, is put back to 0.
        s->normalize();
        // 300 is above the limit of 256. It had been read and kept before, so this also shows that
        // normalize() makes such a kept value invalid.
        QCOMPARE(s->getInt(NODE_LEVEL_DEF), 0);
        ne = 77;
        thumb = 0;
        edge = 0.25;
    } else if (how == "release") {
        AppSettings::release();
        // The pointer has to be fetched again, as the old instance is gone.
        s = AppSettings::instance();
        ne = 10; // the defaults
        thumb = 0;
        edge = 0.7;
    }
    // The serial must move in each row, release included. It is asked of the class and not of an
    // instance, so it spans the change from one instance to the next.
    QVERIFY(AppSettings::writeSerial() != before);
    QCOMPARE(s->getInt(NE_MAX), ne);
    QCOMPARE(int(s->getBool(VIEW_THUMBNAIL)), thumb);
    if (edge >= 0) QCOMPARE(s->getDouble(VIEW_SIM_VAL_LIMIT_EDGE), edge);
    // Every typed read agrees with the stored value converted afresh.
    for (int id : {int(NE_MAX), int(VIEW_THUMBNAIL), int(VIEW_SIM_VAL_LIMIT_EDGE), int(NODE_LEVEL_DEF)}) {
        // The conversion by QVariant serves as reference for the kept values, across all four
        // settings and three types.
        const QVariant v = s->getValue(id);
        QCOMPARE(s->getInt(id), v.toInt());
        QCOMPARE(s->getBool(id), v.toBool());
        QCOMPARE(s->getDouble(id), v.toDouble());
    }
}

// A reader in another thread never sees a value older than one it saw before, and sees the
// last one once the writer is done.
void TestSettings::typedReadsAcrossThreads() {
    AppSettings *s = AppSettings::instance();
    s->setInt(NE_MAX, 0);
    s->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, 0.0);
    constexpr int kLast = 3000;
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    QList<QThread *> readers;
    for (int t = 0; t < 3; ++t) {
        readers << QThread::create([&] {
            // Starts at the values written before the threads were created, so the first read is
            // already held to the rule.
            int lastInt = 0;
            double lastDouble = 0;
            while (!stop.load()) {
                const int i = s->getInt(NE_MAX);
                const double d = s->getDouble(VIEW_SIM_VAL_LIMIT_EDGE);
                // The int and the double are each compared with their own history and not with
                // each other, because they are written in two steps and a reader may fall between
                // them.
                if (i < lastInt || d < lastDouble || i > kLast) ++bad;
                lastInt = i;
                lastDouble = d;
            }
            // stop is set after the last write, so a reader that has left the loop must see the
            // final values.
            if (s->getInt(NE_MAX) != kLast || s->getDouble(VIEW_SIM_VAL_LIMIT_EDGE) != double(kLast)) ++bad;
        });
        readers.last()->start();
    }
    for (int i = 1; i <= kLast; ++i) {
        s->setInt(NE_MAX, i);
        s->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, double(i));
    }
    stop = true;
    for (QThread *t : readers) {
        // The time limit turns a deadlock into a failed test instead of a run that never ends.
        QVERIFY(t->wait(30000));
        delete t;
    }
    QCOMPARE(bad.load(), 0);
    QCOMPARE(s->getInt(NE_MAX), kLast);
}

// Readers forced onto the slow path all the time (another setting is written without pause) must
// never return a value older than one whose write had ended before the read began.
void TestSettings::typedReadsNeverBehindAWriteSeen() {
    AppSettings *s = AppSettings::instance();
    s->setInt(NE_MAX, 0);
    s->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, 0.0);
    constexpr int kLast = 4000;
    std::atomic<int> published{0};
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    QList<QThread *> threads;
    // This thread keeps writing an unrelated setting with values 0 to 6, so the readers below
    // hardly get a pause between writes.
    threads << QThread::create([&] {
        int k = 0;
        while (!stop.load()) s->setInt(NODE_LEVEL_DEF, ++k % 7);
    });
    for (int t = 0; t < 4; ++t)
        threads << QThread::create([&] {
            while (!stop.load()) {
                // Read before the two settings, and the order matters: the value seen here was
                // published after both of its writes had ended, so each read that follows must
                // give at least that number. A newer value is allowed.
                const int floor = published.load(std::memory_order_acquire);
                const int i = s->getInt(NE_MAX);
                const double d = s->getDouble(VIEW_SIM_VAL_LIMIT_EDGE);
                if (i < floor || d < double(floor)) ++bad;
            }
        });
    for (QThread *t : threads) t->start();
    for (int i = 1; i <= kLast; ++i) {
        s->setInt(NE_MAX, i);
        s->setDouble(VIEW_SIM_VAL_LIMIT_EDGE, double(i));
        // Published after both setters have returned. The release pairs with the acquire in the
        // readers, so a reader that sees i here also sees the writes made before it.
        published.store(i, std::memory_order_release);
    }
    stop = true;
    for (QThread *t : threads) {
        QVERIFY(t->wait(60000));
        delete t;
    }
    QCOMPARE(bad.load(), 0);
}

// Supplies main() with an application object, which the QFont defaults need. The moc output
// included below is required because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
