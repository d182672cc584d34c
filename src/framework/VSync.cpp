/*
 * Switches buffer-swap synchronisation on and off through whichever GLX swap-control extension the
 * display lists. The constructor picks the extension, loads its entry points and reads the current
 * interval; set and toggle then write through the same choice. The entry points are kept as
 * untyped pointers and control decides the signature they are cast to, so the two must change
 * together.
 */
#include "framework/VSync.h"

#include <GL/glx.h>

#include <cstring>

namespace {
typedef void (*SwapIntervalExtFn)(Display*, GLXDrawable, int);
typedef int (*SwapIntervalMesaFn)(unsigned int);
typedef int (*GetSwapIntervalMesaFn)();
typedef int (*SwapIntervalSgiFn)(int);


// Accepts a hit only when it is bounded by spaces or the ends of the list, so a search for
// GLX_EXT_swap_control passes over GLX_EXT_swap_control_tear and continues behind it. The word
// must not be empty, since the search advances by its length.
bool hasWord(const char* list, const char* word)
{
    const size_t length = std::strlen(word);
    for (const char* p = list; (p = std::strstr(p, word)) != nullptr; p += length) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

void* entryPoint(const char* name)
{
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
}

// sgiInterval starts at 1, so under SGI readInterval reports synchronisation as on until a
// different interval is accepted.
VSync::VSync()
    : enabled(true), supported(false), control(SwapControl::Unsupported), setInterval(nullptr),
      getInterval(nullptr), sgiInterval(1)
{
    supported = initialize();
}

VSync::SwapControl VSync::chooseSwapControl(const char* extensions)
{
    if (!extensions)
        return SwapControl::Unsupported;
    if (hasWord(extensions, "GLX_EXT_swap_control"))
        return SwapControl::Ext;
    if (hasWord(extensions, "GLX_MESA_swap_control"))
        return SwapControl::Mesa;
    if (hasWord(extensions, "GLX_SGI_swap_control"))
        return SwapControl::Sgi;
    return SwapControl::Unsupported;
}

bool VSync::initialize()
{
    // Null without a current GLX context. Support is decided only once, in the constructor, so an
    // object built before the window exists stays unsupported.
    Display* display = glXGetCurrentDisplay();
    if (!display)
        return false;
    control = chooseSwapControl(glXQueryExtensionsString(display, DefaultScreen(display)));
    switch (control) {
    case SwapControl::Ext: setInterval = entryPoint("glXSwapIntervalEXT"); break;
    case SwapControl::Mesa:
        setInterval = entryPoint("glXSwapIntervalMESA");
        getInterval = entryPoint("glXGetSwapIntervalMESA");
        // readInterval calls this pointer without checking it, so MESA counts as supported only
        // with both functions present.
        if (!getInterval)
            return false;
        break;
    case SwapControl::Sgi: setInterval = entryPoint("glXSwapIntervalSGI"); break;
    case SwapControl::Unsupported: return false;
    }
    if (!setInterval)
        return false;
    // Comes last because readInterval relies on control and, for MESA, on getInterval.
    enabled = readInterval() != 0;
    return true;
}

void VSync::writeInterval(int interval)
{
    switch (control) {
    case SwapControl::Ext:
        reinterpret_cast<SwapIntervalExtFn>(setInterval)(glXGetCurrentDisplay(),
                                                         glXGetCurrentDrawable(), interval);
        break;
    case SwapControl::Mesa:
        reinterpret_cast<SwapIntervalMesaFn>(setInterval)(static_cast<unsigned int>(interval));
        break;
    case SwapControl::Sgi:
        // SGI refuses 0; the interval then stays as it was.
        if (reinterpret_cast<SwapIntervalSgiFn>(setInterval)(interval) == 0)
            sgiInterval = interval;
        break;
    case SwapControl::Unsupported: break;
    }
}

int VSync::readInterval() const
{
    switch (control) {
    case SwapControl::Ext: {
        // Stays 0, which reads as off, if the query writes nothing.
        unsigned int value = 0;
        glXQueryDrawable(glXGetCurrentDisplay(), glXGetCurrentDrawable(), GLX_SWAP_INTERVAL_EXT, &value);
        return static_cast<int>(value);
    }
    case SwapControl::Mesa: return reinterpret_cast<GetSwapIntervalMesaFn>(getInterval)();
    case SwapControl::Sgi: return sgiInterval;
    case SwapControl::Unsupported: break;
    }
    return 0;
}

void VSync::set(bool on)
{
    if (!supported)
        return;
    writeInterval(on ? 1 : 0);
    // Reading back keeps enabled true to a refused request: under SGI, set(false) leaves
    // sgiInterval at 1, so enabled stays true.
    enabled = readInterval() != 0;
}

void VSync::toggle()
{
    if (!supported)
        return;
    enabled = !enabled;
    writeInterval(enabled ? 1 : 0);
}
