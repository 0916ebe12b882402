#pragma once
// What the file graphs of the feature modes (AvgHash, OpenCV) share over their mode base: a pair
// of files is scored by simValue under the mode mutex, and is similar (earns an edge) when that
// score reaches VIEW_SIM_VAL_LIMIT_EDGE.
#include "AppSettings.h"
#include "Node.h"

#include <QByteArray>
#include <QMutexLocker>

template <class Base> class FeatureFileGraphOf : public Base {
public:
    QByteArray simValue_lock(Node *a, Node *b, float *sim) override {
        QMutexLocker lock(&this->modeMutex);
        return this->simValue(a, b, sim);
    }
    // Re-edge scores a file pair as the pipeline does.
    QByteArray pairScoreLocked(Node *a, Node *b, float *sim) override { return simValue_lock(a, b, sim); }
    bool isSimilar(Node *a, Node *b, QByteArray *text) override {
        const float limit = float(settingDouble(VIEW_SIM_VAL_LIMIT_EDGE));
        float s = 0.0f;
        const QByteArray t = simValue_lock(a, b, &s);
        if (text) *text = t;
        return s >= limit;
    }
};
