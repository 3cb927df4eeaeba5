/* Linked into every program and test binary of the sanitizer and fuzzing trees, and nowhere else.
 *
 * SDL's video driver loads the system's EGL and software OpenGL libraries at run time and
 * unloads them when it shuts down, before LeakSanitizer looks at the heap at exit. Whatever
 * those libraries leaked is then reported from "<unknown module>", and no suppression can name
 * it. Never unloading a library keeps every frame of a leak report attributed to its library,
 * so tools/sanitizer-leaks.supp can name exactly the libraries whose leaks are not ours.
 *
 * The program's own definition wins over the C library's for every caller, including libraries
 * opened later, because the executable comes first in the dynamic linker's search order. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
