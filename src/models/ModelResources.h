#pragma once
// GL resources the models share: a catalogue program by slot and a filled
// static buffer object.

#include <GL/glew.h>

#include <cstddef>

class BufferObject;
class ProgramObject;

// The linked program in the given catalogue slot, or null when the catalogue,
// the slot's package or its program is not available.
ProgramObject* catalogueProgram(int slot);

// A new buffer object for target holding count elements of the given type
// (bytes in all, static draw); null when no buffer name can be made.
BufferObject* createBuffer(GLenum target, int count, size_t bytes, const void* data, GLenum type);
