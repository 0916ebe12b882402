// The folder-pair views' one-to-one pairing by feature: the same pairs, in the same order and with
// the same similarity values, as the plain rule (every pair scored, the most similar free pair taken
// first, among equal ones the one entered last) on small random lists full of ties, for keypoint
// histograms, average hashes and a feature kind the pairing knows nothing of; and a Stop that ends a
// pairing of 3,000 x 3,000 files before it is done.
#include "Feature.h"
#include "FeatureAvgHash.h"
#include "FeatureOpenCV.h"
#include "FeaturePairing.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <map>

namespace {

// A feature whose similarity is a hash of the two ids, from a handful of values.
class OddFeature : public Feature {
public:
    explicit OddFeature(int id) : id(id) {}
    float compare(const Feature &other) const override {
        const int o = static_cast<const OddFeature &>(other).id;
        return float((id * 7 + o * 13) % 5) / 4.0f;
    }
    int memSize() const override { return 0; }
    int id;
};

// The plain rule, step by step: candidates in a multimap by similarity (equal ones found last
// entered first), the best taken, every candidate of its two rows dropped, min(nA, nB) times.
QStringList plainPairing(const FeatureKeys &a, const FeatureKeys &b) {
    std::multimap<float, std::pair<int, int>> cand;
    for (int i = 0; i < a.size(); ++i)
        for (int j = 0; j < b.size(); ++j)
            cand.insert({a[i] && b[j] ? a[i]->compare(*b[j]) : 0.0f, {i, j}});
    QStringList out;
    const int n = int(std::min(a.size(), b.size()));
    for (int step = 0; step < n; ++step) {
        // The highest key; within it the element entered last is the last of its range.
        auto top = std::prev(cand.upper_bound(std::prev(cand.end())->first));
        const float s = top->first;
        const auto [i, j] = top->second;
        out << QStringLiteral("%1-%2:%3").arg(i).arg(j).arg(double(s), 0, 'g', 9);
        for (auto it = cand.begin(); it != cand.end();)
            it = it->second.first == i || it->second.second == j ? cand.erase(it) : std::next(it);
    }
    return out;
}

QStringList texts(const std::vector<FeaturePair> &pairs) {
    QStringList out;
    for (const FeaturePair &p : pairs) out << QStringLiteral("%1-%2:%3").arg(p.i).arg(p.j).arg(double(p.s), 0, 'g', 9);
    return out;
}

// Few keys and weights, so that equal similarities are common; some empty and some missing.
std::shared_ptr<const Feature> randomKey(const QString &kind, QRandomGenerator &rng, int id) {
    const int roll = int(rng.bounded(10));
    if (roll == 0) return nullptr;
    if (kind == "odd") return std::make_shared<OddFeature>(id);
    if (kind == "avghash") {
        if (roll == 1) return std::make_shared<FeatureAvgHash>();
        QByteArray bytes(2, '\0');
        for (char &c : bytes) c = char(rng.bounded(4) == 0 ? rng.bounded(256) : 0x0f);
        return std::make_shared<FeatureAvgHash>(bytes);
    }
    auto h = std::make_shared<FeatureOpenCV>();
    if (roll == 1) return h;
    static const float weights[] = {0.0f, 0.125f, 0.25f, 0.5f, 0.1f, 0.3f};
    const int n = int(rng.bounded(1, 6));
    for (int k = 0; k < n; ++k) h->mHist.insert(int(rng.bounded(8)), weights[rng.bounded(6)]);
    return h;
}

} // namespace

class TestFeaturePairing : public QObject {
    Q_OBJECT
private slots:
    void samePairsAsPlainRule_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("keypoint histograms") << "opencv";
        QTest::newRow("average hashes") << "avghash";
        QTest::newRow("another kind") << "odd";
    }
    void samePairsAsPlainRule() {
        QFETCH(QString, kind);
        QRandomGenerator rng(20261218);
        const std::atomic_bool noStop{false};
        for (int round = 0; round < 300; ++round) {
            const int nA = int(rng.bounded(0, 30)), nB = int(rng.bounded(0, 30));
            FeatureKeys a, b;
            for (int i = 0; i < nA; ++i) a << randomKey(kind, rng, i);
            for (int j = 0; j < nB; ++j) b << randomKey(kind, rng, 100 + j);
            std::vector<FeaturePair> pairs;
            QVERIFY(pairFeatures(a, nA, b, nB, noStop, &pairs));
            QCOMPARE(texts(pairs), plainPairing(a, b));
        }
    }

    // Keys beyond the counts given take no part.
    void countsLimitTheKeys() {
        const std::atomic_bool noStop{false};
        FeatureKeys a, b;
        for (int i = 0; i < 3; ++i) a << std::make_shared<FeatureAvgHash>(QByteArray(2, char(i)));
        for (int j = 0; j < 3; ++j) b << std::make_shared<FeatureAvgHash>(QByteArray(2, char(2 - j)));
        std::vector<FeaturePair> pairs;
        QVERIFY(pairFeatures(a, 2, b, 1, noStop, &pairs));
        QCOMPARE(texts(pairs), plainPairing(a.mid(0, 2), b.mid(0, 1)));
        QCOMPARE(int(pairs.size()), 1);
    }

    // Stop during a pairing of 3,000 x 3,000 nearly equal histograms (each shares every key with
    // every other: the most work a row can cost): it ends before all pairs are taken.
    void stopEndsLargePairing() {
        QRandomGenerator rng(7);
        FeatureKeys a, b;
        for (FeatureKeys *side : {&a, &b})
            for (int x = 0; x < 3000; ++x) {
                auto h = std::make_shared<FeatureOpenCV>();
                for (int k = 0; k < 64; ++k) h->mHist.insert(k, 1.0f / 64 + float(rng.bounded(1000)) * 1e-7f);
                *side << h;
            }
        std::atomic_bool stop{false};
        std::vector<FeaturePair> pairs;
        bool done = true;
        QThread *worker = QThread::create([&] { done = pairFeatures(a, 3000, b, 3000, stop, &pairs); });
        QSignalSpy finished(worker, &QThread::finished);
        QSignalSpy started(worker, &QThread::started);
        worker->start();
        QVERIFY(started.count() > 0 || started.wait(60000));
        stop = true;
        // Hang guard only.
        QVERIFY(finished.count() > 0 || finished.wait(300000));
        worker->wait();
        delete worker;
        QVERIFY(!done);
        QVERIFY(pairs.size() < 3000);
    }
};

QTEST_MAIN(TestFeaturePairing)
#include "tst_feature_pairing.moc"
