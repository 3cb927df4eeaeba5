/*
 * Keeps one non-owning, process-wide pointer in an atomic, so reading and replacing it never race.
 */
#include "engine/core/ResourceDirectory.h"

#include <atomic>

namespace {
std::atomic<ResourceDirectory*> installed{nullptr};
}

ResourceDirectory* ResourceDirectory::current() { return installed.load(); }

void ResourceDirectory::install(ResourceDirectory* directory) { installed.store(directory); }
