#pragma once
// OpenGL error reporting. Diagnostic only: callers never change control flow
// on the result.

// Reads glGetError until it returns no error and prints one line per error,
// "glError in file <sourceFile> @ line <line>: <gluErrorString>", in the order
// the errors are returned. Returns true when there was at least one error.
bool checkGLError(const char* sourceFile, int line);

// The same report over errors taken from readError (glGetError's contract:
// 0 means no more errors).
bool reportGLErrors(unsigned int (*readError)(), const char* sourceFile, int line);
