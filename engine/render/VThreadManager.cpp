#include "engine/render/VThreadManager.h"

#include "engine/core/VThread.h"

// Not registered under a name of its own: it answers Context's record.
VThreadManager::VThreadManager() = default;

VThreadManager::~VThreadManager() { VThread::stopAllQuietly(*this); }

void VThreadManager::addThread(VThread* thread) { VThread::addThread(*this, thread); }

void VThreadManager::stopAllThreads() { VThread::stopAll(*this); }
