#pragma once

// Buffer-swap synchronisation through the GLX swap-control extensions:
// GLX_EXT_swap_control, else GLX_MESA_swap_control, else GLX_SGI_swap_control.
// Support is decided from the extension string of the current display only;
// the interval is never queried when no extension is listed. Without support
// every call does nothing and enabled stays true. Needs a current GL context.
class VSync {
public:
    enum class SwapControl { Unsupported, Ext, Mesa, Sgi };

    VSync();

    // Interval 1 for on, 0 for off, then enabled is read back.
    void set(bool on);
    // Flips enabled and sets the interval accordingly (not read back).
    void toggle();

    bool isEnabled() const { return enabled; }
    bool isSupported() const { return supported; }

    // The extension to use, given a space-separated extension list; names
    // must match whole words.
    static SwapControl chooseSwapControl(const char* extensions);

private:
    bool enabled;
    bool supported;
    SwapControl control;
    void* setInterval;  // entry point of the chosen extension
    void* getInterval;  // MESA only; EXT reads through glXQueryDrawable, SGI cannot read
    int sgiInterval;    // last interval accepted by glXSwapIntervalSGI

    bool initialize();
    void writeInterval(int interval);
    int readInterval() const;
};
