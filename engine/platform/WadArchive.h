#pragma once
// An opened archive, kept open for the life of the file manager as a child of
// its archive list. Entries are read through handles of their own; this one
// only holds the archive open.

#include <memory>

#include "engine/core/VekBase.h"
#include "engine/core/VFileBase.h"

class WadArchive : public VekBase {
public:
    explicit WadArchive(std::unique_ptr<VFileBase> openedFile);
    ~WadArchive() override;

    std::unique_ptr<VFileBase> file;
};
