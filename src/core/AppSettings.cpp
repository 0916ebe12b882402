/*
 * Keeps the settings of the process as variants under numeric ids, with typed reads and writes on
 * top. Reads and writes go through one read-write lock, and each write moves a global serial.
 * Bool, int and double reads keep their converted value with that serial and skip the lock while
 * it stands still; other types are looked up and converted on each call. The free functions at the
 * end reach the store through instance(), which creates it when there is none, and translate
 * between ids and ini keys.
 */
#include "AppSettings.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {

// The index is the id, because this table and the SettingId enumeration expand the same
// TAVO_SETTINGS list between their two sentinels.
const char *const kKeyTable[SETTING_END + 1] = {
    "_INI",
#define TAVO_SETTING_KEY(name) #name,
    TAVO_SETTINGS(TAVO_SETTING_KEY)
#undef TAVO_SETTING_KEY
    "_END",
};

std::atomic<AppSettings *> gInstance{nullptr};
// Shared by every store, never back to a value used before: a value cached under one store is
// never taken for one of the next store.
std::atomic<quint64> gWriteSerial{1};
// Held while a store is created or taken down; instance() does without it once a store is
// published.
QMutex gInstanceMutex;

// An entry that is no number becomes 0 instead of being dropped, so the other entries keep their
// positions: "7", "x", "9" reads as 7, 0, 9.
QList<int> toIntList(const QVariant &v) {
    QList<int> out;
    const QVariantList l = v.toList();
    out.reserve(l.size());
    for (const QVariant &e : l) {
        if (e.typeId() == QMetaType::Int) {
            out.append(e.toInt());
        } else {
            bool ok = false;
            const int i = e.toInt(&ok);
            out.append(ok ? i : 0);
        }
    }
    return out;
}

QList<double> toDoubleList(const QVariant &v) {
    QList<double> out;
    const QVariantList l = v.toList();
    out.reserve(l.size());
    for (const QVariant &e : l) {
        if (e.typeId() == QMetaType::Double) {
            out.append(e.toDouble());
        } else {
            bool ok = false;
            const double d = e.toDouble(&ok);
            out.append(ok ? d : 0.0);
        }
    }
    return out;
}

QList<bool> toBoolList(const QVariant &v) {
    QList<bool> out;
    const QVariantList l = v.toList();
    out.reserve(l.size());
    for (const QVariant &e : l)
        out.append(e.toBool());
    return out;
}

// Lists are stored as a list of variants, the form the list readers above take apart again.
template <typename T> QVariantList toVariantList(const QList<T> &l) {
    QVariantList out;
    out.reserve(l.size());
    for (const T &e : l)
        out.append(QVariant::fromValue(e));
    return out;
}

} // namespace

AppSettings *AppSettings::instance() {
    AppSettings *p = gInstance.load(std::memory_order_acquire);
    if (p) return p;
    QMutexLocker guard(&gInstanceMutex);
    // Looked at again under the mutex, as another thread may have created the store while this one
    // waited.
    p = gInstance.load(std::memory_order_acquire);
    if (p) return p;
    p = new AppSettings;
    // Published before the defaults are filled so that computed defaults can read the store.
    gInstance.store(p, std::memory_order_release);
    // Runs with the mutex held. The mutex is not recursive, so a default that calls instance()
    // must find the published pointer and return before the lock.
    p->setDefaults();
    return p;
}

// Pointers obtained from instance() earlier are dead after this, so no thread may still be using
// the store. The serial moves as well, which makes values remembered outside the store out of
// date.
void AppSettings::release() {
    QMutexLocker guard(&gInstanceMutex);
    AppSettings *p = gInstance.exchange(nullptr, std::memory_order_acq_rel);
    gWriteSerial.fetch_add(1, std::memory_order_acq_rel);
    delete p;
}

quint64 AppSettings::writeSerial() {
    return gWriteSerial.load(std::memory_order_acquire);
}

// The serial moves for each write lock taken, even if the same value is stored again. That costs
// one more lookup per cached setting but cannot leave an old value in use.
AppSettings::WriteLock::WriteLock(AppSettings *s) : lock(s->lock) {
    lock.lockForWrite();
    // Before anything changes: a reader that sees the old serial gets the old value, as if it
    // had read just before.
    gWriteSerial.fetch_add(1, std::memory_order_acq_rel);
}

AppSettings::WriteLock::~WriteLock() {
    lock.unlock();
}

// Returns the cached value while its serial is the current one. If a slot was filled at serial 5
// and a setter moves it to 6, the next read takes the lock, converts again and stores 6. Slots
// start at 0 and the serial at 1, so a first read always goes to the map.
template <typename T, typename F> T AppSettings::cachedRead(Cached<T> *cache, int id, F convert) const {
    // The cache arrays have SETTING_END entries, so ids outside the settings must not index them.
    if (id <= SETTING_INI || id >= SETTING_END) return convert(getValue(id));
    Cached<T> &c = cache[id];
    const quint64 now = gWriteSerial.load(std::memory_order_acquire);
    if (c.serial.load(std::memory_order_acquire) == now) return c.value.load(std::memory_order_relaxed);
    QReadLocker l(&lock);
    // The serial moves only under the write lock: read again, it is the one of this value.
    const quint64 serial = gWriteSerial.load(std::memory_order_acquire);
    const T v = convert(mValues.value(id));
    // The value goes in before its serial: a reader that sees the new serial with acquire order
    // also sees a value at least as new.
    c.value.store(v, std::memory_order_relaxed);
    c.serial.store(serial, std::memory_order_release);
    return v;
}

QString AppSettings::defaultFileName() {
    return QStringLiteral("tavo.ini");
}

QVariant AppSettings::getValue(int id) const {
    QReadLocker l(&lock);
    return mValues.value(id);
}

bool AppSettings::hasValue(int id) const {
    QReadLocker l(&lock);
    return mValues.contains(id);
}

QString AppSettings::getString(int id) const {
    return getValue(id).toString();
}
bool AppSettings::getBool(int id) const {
    return cachedRead(cacheBool, id, [](const QVariant &v) { return v.toBool(); });
}
int AppSettings::getInt(int id) const {
    return cachedRead(cacheInt, id, [](const QVariant &v) { return v.toInt(); });
}
qulonglong AppSettings::getULongLong(int id) const {
    return getValue(id).toULongLong();
}
double AppSettings::getDouble(int id) const {
    return cachedRead(cacheDouble, id, [](const QVariant &v) { return v.toDouble(); });
}
QStringList AppSettings::getStringList(int id) const {
    return getValue(id).toStringList();
}
QList<int> AppSettings::getIntList(int id) const {
    // The conversion works on a copy, after getValue() has given up the lock.
    return toIntList(getValue(id));
}
QList<double> AppSettings::getDoubleList(int id) const {
    return toDoubleList(getValue(id));
}

void AppSettings::markChanged() {
    bChanged = true;
    ++nChangeSerial;
}

// The comparison must come before the insert. An id without a value compares as an empty string,
// so storing "" there gives it a value without marking a change.
void AppSettings::setString(int id, const QString &v) {
    WriteLock l(this);
    if (valueUnlocked(id).toString() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

void AppSettings::setBool(int id, bool v) {
    WriteLock l(this);
    if (valueUnlocked(id).toBool() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

// Compared as int: a stored text "5" equals 5, so no change is marked, yet the entry is an int
// afterwards.
void AppSettings::setInt(int id, int v) {
    WriteLock l(this);
    if (valueUnlocked(id).toInt() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

void AppSettings::setULongLong(int id, qulonglong v) {
    WriteLock l(this);
    if (valueUnlocked(id).toULongLong() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

// NaN differs from itself, so storing it marks a change each time.
void AppSettings::setDouble(int id, double v) {
    WriteLock l(this);
    // Exact comparison on purpose: any other double is a change.
    if (valueUnlocked(id).toDouble() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

void AppSettings::setStringList(int id, const QStringList &v) {
    WriteLock l(this);
    if (valueUnlocked(id).toStringList() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

// Both sides are compared as lists of bool, so a different length or order is a change, but a
// different stored type of an entry is not.
void AppSettings::setBoolList(int id, const QList<bool> &v) {
    WriteLock l(this);
    if (toBoolList(valueUnlocked(id)) != v) markChanged();
    mValues.insert(id, QVariant(toVariantList(v)));
}

void AppSettings::setIntList(int id, const QList<int> &v) {
    WriteLock l(this);
    if (toIntList(valueUnlocked(id)) != v) markChanged();
    mValues.insert(id, QVariant(toVariantList(v)));
}

void AppSettings::setDoubleList(int id, const QList<double> &v) {
    WriteLock l(this);
    if (toDoubleList(valueUnlocked(id)) != v) markChanged();
    mValues.insert(id, QVariant(toVariantList(v)));
}

bool AppSettings::isChanged() const {
    QReadLocker l(&lock);
    return bChanged;
}

// Touches the flag alone, not nChangeSerial. The write lock still moves the write serial, so
// cached reads are refreshed once.
void AppSettings::setChanged(bool b) {
    WriteLock l(this);
    bChanged = b;
}

QString settingString(int id) {
    return AppSettings::instance()->getString(id);
}
bool settingBool(int id) {
    return AppSettings::instance()->getBool(id);
}
int settingInt(int id) {
    return AppSettings::instance()->getInt(id);
}
qulonglong settingULongLong(int id) {
    return AppSettings::instance()->getULongLong(id);
}
double settingDouble(int id) {
    return AppSettings::instance()->getDouble(id);
}
QStringList settingStringList(int id) {
    return AppSettings::instance()->getStringList(id);
}
QList<int> settingIntList(int id) {
    return AppSettings::instance()->getIntList(id);
}
QList<double> settingDoubleList(int id) {
    return AppSettings::instance()->getDoubleList(id);
}

const char *settingKeyName(int id) {
    // SETTING_END itself is allowed, as the table has one entry more than that number.
    if (id < 0 || id > SETTING_END) return nullptr;
    return kKeyTable[id];
}

int settingIdOfKey(const QString &key) {
    // Built on the first call, while other threads calling at that moment wait. The sentinels are
    // included, so "_INI" gives 0 and only -1 means an unknown key.
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        for (int i = 0; i <= SETTING_END; ++i)
            m.insert(QString::fromLatin1(kKeyTable[i]), i);
        return m;
    }();
    return map.value(key, -1);
}
