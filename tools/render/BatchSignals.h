#pragma once

#include <sys/types.h>

/** A batch's renders end with it. A signal that ends the batch (SIGINT, SIGTERM, SIGHUP) is
    passed on to every render running before the batch dies of it, and a render whose batch is
    gone, even by SIGKILL, ends itself, so no output of a stopped batch turns up later. A signal
    the batch was started ignoring (a background job's SIGINT) stays ignored by its renders too.
    Only async-signal-safe calls run in the handler. */
namespace BatchSignals
{
/** In the batch: installs the handlers that pass the signal on. */
void install();

/** In the batch: a render started and ended, for the handler to pass the signal on to. */
void started (pid_t render);
void ended (pid_t render);

/** In the batch: passes a signal on to every render running. */
void stopRenders (int signalNumber);

/** The environment entry (NAME=pid) that tells a render it belongs to this batch. */
const char* parentEntry();

/** In a render: when its environment names a batch, ends the render as soon as that batch
    goes (and at once when it has gone already). */
void followParent();
} // namespace BatchSignals
