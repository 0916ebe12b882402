#include "CmdMng.h"

#include "AppSettings.h"
#include "CmdBase.h"
#include "Logger.h"

#include <QTimerEvent>

CmdMng *CmdMng::s_instance = nullptr;

CmdMng::CmdMng() : QObject(nullptr) {
    // Read once: later changes of the setting do not touch the running stack. A limit below 1
    // would drop a command during its own push, so at least one command is always kept.
    nStackSize = qMax(1, settingInt(CMD_STACK_SIZE));
}

CmdMng::~CmdMng() {
    qDeleteAll(sUndo);
    qDeleteAll(sRedo);
}

CmdMng *CmdMng::instance() {
    if (!s_instance) s_instance = new CmdMng();
    return s_instance;
}

void CmdMng::release() {
    delete s_instance;
    s_instance = nullptr;
}

bool CmdMng::push(CmdBase *cmd) {
    CmdMng *m = instance();
    if (m->refuseOutsideRun()) {
        delete cmd;
        return false;
    }
    return m->doPush(cmd);
}

bool CmdMng::undo(int n) {
    CmdMng *m = instance();
    return !m->refuseOutsideRun() && m->doUndo(n);
}

bool CmdMng::redo(int n) {
    CmdMng *m = instance();
    return !m->refuseOutsideRun() && m->doRedo(n);
}

bool CmdMng::canUndo() {
    return !instance()->sUndo.isEmpty();
}

bool CmdMng::canRedo() {
    return !instance()->sRedo.isEmpty();
}

void CmdMng::clear() {
    instance()->doClear();
}

int CmdMng::stackSize() {
    return instance()->nStackSize;
}

QStringList CmdMng::undoTexts() {
    QStringList texts;
    for (const CmdBase *c : std::as_const(instance()->sUndo))
        texts << c->text();
    return texts;
}

QStringList CmdMng::redoTexts() {
    QStringList texts;
    for (const CmdBase *c : std::as_const(instance()->sRedo))
        texts << c->text();
    return texts;
}

bool CmdMng::doPush(CmdBase *cmd) {
    if (!cmd) {
        emit sig_updateMenuEdit();
        return false;
    }
    sUndo.append(cmd);
    // The oldest commands and the undone ones are taken off before the command runs, but only
    // deleted once it has succeeded: a failed edit changes nothing, so nothing is lost either.
    QList<CmdBase *> dropped;
    while (sUndo.size() > nStackSize)
        dropped.append(sUndo.takeFirst());
    QList<CmdBase *> undone;
    undone.swap(sRedo);

    const bool ok = cmd->redo();
    if (ok && !cmd->changedNothing()) {
        qDeleteAll(dropped);
        qDeleteAll(undone);
    } else {
        // A command that changed nothing leaves both lists as they were, as a failed one does.
        sUndo.removeAll(cmd);
        sUndo = dropped + sUndo;
        sRedo = undone;
        const QString text = cmd->text();
        delete cmd;
        if (!ok) reportFailure(tr("Edit failed: %1").arg(text));
    }
    emit sig_updateMenuEdit();
    return ok;
}

bool CmdMng::doUndo(int n) {
    return walkStack(sUndo, sRedo, n, &CmdBase::undo, QT_TR_NOOP("Undo failed: %1"),
                     QT_TR_NOOP("Undo failed, taken off the undo list: %1"));
}

bool CmdMng::doRedo(int n) {
    return walkStack(sRedo, sUndo, n, &CmdBase::redo, QT_TR_NOOP("Redo failed: %1"),
                     QT_TR_NOOP("Redo failed, taken off the redo list: %1"));
}

void CmdMng::refuseStep() {
    if (s_instance) s_instance->bStepRefused = true;
}

bool CmdMng::walkStack(QList<CmdBase *> &from, QList<CmdBase *> &to, int n, bool (CmdBase::*step)(),
                       const char *refused, const char *dropped) {
    if (n < 0 || n > from.size()) n = int(from.size());
    bool result = true;
    bWalkRefused = false;
    for (int done = 0; done < n && !from.isEmpty();) {
        CmdBase *cmd = from.last();
        bStepRefused = false;
        const bool ok = (cmd->*step)();
        const bool wasRefused = !ok && bStepRefused;
        bStepRefused = false;
        // Translated only when a step fails: a series of a thousand steps asks for none.
        if (wasRefused) {
            // Refused by a busy frame, it changed nothing: it stays where it was, and the walk ends
            // there. Moving it on would let a later step run it a second time.
            result = false;
            bWalkRefused = true;
            reportFailure(tr(refused).arg(cmd->text()));
            break;
        }
        if (!ok) {
            // Failed on its own (its file or frame has gone, the disk said no): tried again it
            // could only fail again, and kept, no older step could ever be undone past it. It
            // changed nothing, so it leaves, named, and the walk goes on with the next one.
            result = false;
            reportFailure(tr(dropped).arg(cmd->text()));
            delete from.takeLast();
            continue;
        }
        ++done;
        // A redo that found nothing to change (its file had gone meanwhile, or left the result)
        // has nothing to undo either.
        if (step == &CmdBase::redo && cmd->changedNothing()) {
            delete from.takeLast();
            continue;
        }
        to.append(from.takeLast());
    }
    emit sig_updateMenuEdit();
    return result;
}

void CmdMng::doClear() {
    while (!sUndo.isEmpty())
        delete sUndo.takeFirst();
    while (!sRedo.isEmpty())
        delete sRedo.takeFirst();
    emit sig_updateMenuEdit();
}

bool CmdMng::refuseOutsideRun() {
    if (!bRunning || bInStep) return false;
    reportFailure(tr("Busy: the running edits must end first"));
    return true;
}

bool CmdMng::startRun(int count, std::function<bool(int)> step, QObject *owner, std::function<void(bool)> onEnd) {
    return instance()->doStartRun(count, std::move(step), owner, std::move(onEnd));
}

bool CmdMng::undoRun(int n) {
    CmdMng *m = instance();
    if (n < 0 || n > m->sUndo.size()) n = int(m->sUndo.size());
    // A command refused by its frame stays done and ends the series, as in a plain undo.
    return m->doStartRun(n, [m](int) { return m->doUndo(1) || (m->run.stop = m->bWalkRefused, false); }, nullptr, {});
}

bool CmdMng::redoRun(int n) {
    CmdMng *m = instance();
    if (n < 0 || n > m->sRedo.size()) n = int(m->sRedo.size());
    return m->doStartRun(n, [m](int) { return m->doRedo(1) || (m->run.stop = m->bWalkRefused, false); }, nullptr, {});
}

void CmdMng::setSliceMs(int ms) {
    instance()->nSliceMs = qMax(0, ms);
}

bool CmdMng::isRunning() {
    return s_instance && s_instance->bRunning;
}

QObject *CmdMng::runOwner() {
    return isRunning() ? s_instance->run.owner.data() : nullptr;
}

void CmdMng::abandonRun(QObject *owner) {
    if (!isRunning() || !owner || s_instance->run.owner != owner) return;
    s_instance->run.stop = true;
    s_instance->run.owner.clear();
    if (!s_instance->bInStep) s_instance->endRun(false);
}

void CmdMng::stopRun() {
    if (!s_instance || !s_instance->bRunning) return;
    CmdMng *m = s_instance;
    m->run.stop = true;
    // From inside a step the slice ends the series once that step is back.
    if (!m->bInStep) m->endRun();
}

bool CmdMng::doStartRun(int count, std::function<bool(int)> step, QObject *owner, std::function<void(bool)> onEnd) {
    if (bRunning) {
        reportFailure(tr("Busy: the running edits must end first"));
        return false;
    }
    if (count < 1 || !step) return false;
    run = Run();
    run.count = count;
    run.owned = owner != nullptr;
    run.owner = owner;
    run.step = std::move(step);
    run.onEnd = std::move(onEnd);
    bRunning = true;
    emit sig_runProgress(0, count);
    runTimer.start(0, this);
    return true;
}

void CmdMng::timerEvent(QTimerEvent *event) {
    if (event->timerId() != runTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    runSlice();
}

void CmdMng::runSlice() {
    if (!bRunning) {
        runTimer.stop();
        return;
    }
    // A step that serves events meanwhile (a nested loop) must not see the next slice start.
    if (bInStep) return;
    QElapsedTimer slice;
    slice.start();
    // At least one step a slice, however slow the steps are.
    do {
        if (run.stop || (run.owned && !run.owner)) break;
        bInStep = true;
        const bool ok = run.step(run.done);
        bInStep = false;
        if (!ok) run.ok = false;
        ++run.done;
    } while (run.done < run.count && slice.elapsed() < nSliceMs);
    emit sig_sliceEnded();
    if (run.stop || (run.owned && !run.owner) || run.done >= run.count) {
        endRun(!run.owned || run.owner);
        return;
    }
    emit sig_runProgress(run.done, run.count);
}

void CmdMng::endRun(bool notifyOwner) {
    runTimer.stop();
    // Ended from outside a slice (stop, owner gone): what the last steps put off is finished too.
    emit sig_sliceEnded();
    Run ended = std::move(run);
    run = Run();
    bRunning = false;
    const bool ok = ended.ok && ended.done >= ended.count;
    emit sig_runProgress(ended.done, ended.count);
    if (notifyOwner && ended.onEnd && (!ended.owned || ended.owner)) ended.onEnd(ok);
    emit sig_runEnded(ok);
    emit sig_updateMenuEdit();
}

void CmdMng::reportFailure(const QString &message) {
    Logger::warning(message);
    emit sig_cmdFailed(message);
}
