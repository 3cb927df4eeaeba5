/*
 * Builds a named group that starts with no music.
 */
#include "engine/platform/AudioGroup.h"

AudioGroup::AudioGroup(const VString& name) : name(name) {}
