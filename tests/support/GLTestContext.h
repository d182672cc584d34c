#pragma once
// One OpenGL context per test process for GL tests: a small GLUT window
// (hidden where the window system allows) with GLEW initialised. Call
// requireGLContext() at the start of every GL test; it creates the context on
// first use and returns false (after printing why) when none can be made.
// Tests assert on it: a GL test without a context fails, it never passes
// having run nothing.
bool requireGLContext();
