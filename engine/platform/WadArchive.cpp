/*
 * Takes ownership of an opened file and frees it on destruction.
 */
#include "engine/platform/WadArchive.h"

WadArchive::WadArchive(std::unique_ptr<VFileBase> openedFile) : file(std::move(openedFile)) {}

WadArchive::~WadArchive() = default;
