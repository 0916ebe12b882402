#pragma once
// A pipeline stage thread running one body. The body is wrapped so that no exception leaves
// the thread; `onExit` runs on every exit path (normal end, stop, error) and is where a
// stage writes its end markers and its finished status.
#include <QThread>

#include <functional>

class PipeStage : public QThread {
public:
    using Body = std::function<void()>;
    using OnError = std::function<void(const QString &what, bool badAlloc)>;

    PipeStage(Body body, Body onExit, OnError onError);

    // True when the body ended by an exception (reported through onError).
    bool failed() const { return bFailed; }

protected:
    void run() override;

private:
    Body body;
    Body onExit;
    OnError onError;
    bool bFailed = false;
};
