#pragma once
// The first screen after loading: the maker's mark on black, faded in and
// out, for 3.5 seconds or until a fire key, a pointer press or Back skips it.

class Context;

// A plain context, deleted when closed, with the mark as its one child.
Context* createMakerLogoContext();
