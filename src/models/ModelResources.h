#pragma once
// GL resources the models share: a catalogue program by slot, a filled
// static buffer object and instanced drawing.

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

// Instanced drawing through EXT_draw_instanced where the driver offers it,
// otherwise through the core entry points; the element form reads the bound
// element buffer from its start.
void drawArraysInstanced(GLenum mode, int first, int count, int instances);
void drawElementsInstanced(GLenum mode, int count, GLenum type, int instances);
