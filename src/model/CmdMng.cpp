#include "CmdMng.h"

#include "AppSettings.h"
#include "CmdBase.h"
#include "Logger.h"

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
    return instance()->doPush(cmd);
}

bool CmdMng::undo(int n) {
    return instance()->doUndo(n);
}

bool CmdMng::redo(int n) {
    return instance()->doRedo(n);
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
    if (ok) {
        qDeleteAll(dropped);
        qDeleteAll(undone);
    } else {
        sUndo.removeAll(cmd);
        sUndo = dropped + sUndo;
        sRedo = undone;
        const QString text = cmd->text();
        delete cmd;
        reportFailure(tr("Edit failed: %1").arg(text));
    }
    emit sig_updateMenuEdit();
    return ok;
}

bool CmdMng::doUndo(int n) {
    if (n < 0 || n > sUndo.size()) n = int(sUndo.size());
    bool result = true;
    for (int i = 0; i < n; ++i) {
        CmdBase *cmd = sUndo.takeLast();
        if (!cmd->undo()) {
            result = false;
            reportFailure(tr("Undo failed: %1").arg(cmd->text()));
        }
        // Moved even when it failed, so the lists keep their order.
        sRedo.append(cmd);
    }
    emit sig_updateMenuEdit();
    return result;
}

bool CmdMng::doRedo(int n) {
    if (n < 0 || n > sRedo.size()) n = int(sRedo.size());
    bool result = true;
    for (int i = 0; i < n; ++i) {
        CmdBase *cmd = sRedo.takeLast();
        if (!cmd->redo()) {
            result = false;
            reportFailure(tr("Redo failed: %1").arg(cmd->text()));
        }
        sUndo.append(cmd);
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

void CmdMng::reportFailure(const QString &message) {
    Logger::warning(message);
    emit sig_cmdFailed(message);
}
