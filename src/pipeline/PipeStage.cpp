/*
 * Runs a stage's body and then its exit step on the thread, turning exceptions from either into a
 * failure flag and an error report.
 */
#include "PipeStage.h"

#include "TsanSync.h"

#include <exception>
#include <new>

PipeStage::PipeStage(Body b, Body exit, OnError err)
    : body(std::move(b)), onExit(std::move(exit)), onError(std::move(err)) {}

void PipeStage::run() {
    try {
        if (body) body();
    } catch (const std::bad_alloc &) {
        bFailed = true;
        if (onError) onError(QStringLiteral("bad_alloc"), true);
    } catch (const std::exception &e) {
        bFailed = true;
        if (onError) onError(QString::fromLocal8Bit(e.what()), false);
    } catch (...) {
        bFailed = true;
        if (onError) onError(QStringLiteral("unknown exception"), false);
    }
    // Needs its own try, since the handlers above don't cover onExit; if both callbacks throw,
    // onError is called twice.
    try {
        if (onExit) onExit();
    } catch (...) {
        bFailed = true;
        if (onError) onError(QStringLiteral("exception at stage end"), false);
    }
    // The stage's writes, for whoever waited for it (see TsanSync.h).
    tsanRelease(this);
}
