// Diagnostics go through one logging category per layer: each is named after its layer, shows
// warnings but keeps debug lines quiet until asked for (so that the program's error stream stays
// as it is), and a failed job's text reaches the pipeline's category once debug lines are on.
#include "AvgHashLog.h"
#include "BinLog.h"
#include "ComputeJob.h"
#include "CoreLog.h"
#include "ModelLog.h"
#include "OpenCVLog.h"
#include "PipelineLog.h"
#include "ProfLog.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtTest>

namespace {

using CategoryFn = const QLoggingCategory &(*)();

class FailingJob : public JobClass<FailingJob, ComputeJob> {
public:
    FailingJob() : JobClass("src\\FailingJob") {}
};

} // namespace

Q_DECLARE_METATYPE(CategoryFn)

class TstLogging : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void layerCategories_data() {
        QTest::addColumn<CategoryFn>("category");
        QTest::addColumn<QString>("name");
        QTest::newRow("core") << CategoryFn(&lcCore) << "tavo.core";
        QTest::newRow("model") << CategoryFn(&lcModel) << "tavo.model";
        QTest::newRow("pipeline") << CategoryFn(&lcPipeline) << "tavo.pipeline";
        QTest::newRow("bin") << CategoryFn(&lcBin) << "tavo.bin";
        QTest::newRow("avghash") << CategoryFn(&lcAvgHash) << "tavo.avghash";
        QTest::newRow("opencv") << CategoryFn(&lcOpenCV) << "tavo.opencv";
        QTest::newRow("prof") << CategoryFn(&lcProf) << "tavo.prof";
    }
    void layerCategories() {
        QFETCH(CategoryFn, category);
        QFETCH(QString, name);
        const QLoggingCategory &c = category();
        QCOMPARE(QString::fromLatin1(c.categoryName()), name);
        QVERIFY(c.isWarningEnabled());
        QVERIFY(!c.isInfoEnabled());
        QVERIFY(!c.isDebugEnabled());
        // The same object wherever the header is used.
        QCOMPARE(&category(), &c);

        QLoggingCategory::setFilterRules(name + QStringLiteral(".debug=true"));
        QVERIFY(c.isDebugEnabled());
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!c.isDebugEnabled());
    }

    void failedJobInPipelineCategory() {
        FailingJob job;
        job.fail(QStringLiteral("quiet failure"), "ERR: ", 41);
        QVERIFY(!job.bOk);

        QLoggingCategory::setFilterRules(QStringLiteral("tavo.pipeline.debug=true"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("FailingJob L: 42 loud failure$")));
        job.fail(QStringLiteral("loud failure"), "ERR: ", 42);
        QCOMPARE(job.errorText, QStringLiteral("quiet failure"));
    }
};

QTEST_GUILESS_MAIN(TstLogging)
#include "tst_logging.moc"
