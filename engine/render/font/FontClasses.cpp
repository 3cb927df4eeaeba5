/*
 * Calls staticClassInfo() only for its side effect, as the first call builds the record.
 */
#include "engine/render/font/FontClasses.h"

#include "engine/render/font/FontCache.h"
#include "engine/render/font/FontCacheEntry.h"
#include "engine/render/font/FontQuad2.h"

void registerFontClasses() {
    FontQuad2::staticClassInfo();
    FontCache::staticClassInfo();
    FontCacheEntry::staticClassInfo();
}
