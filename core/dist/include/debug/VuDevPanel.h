#ifndef VUDEVPANEL_H
#define VUDEVPANEL_H

// The on-screen developer panel. Only the text that names its assets exists so far.
class CVUDevPanel
{
public:
    // Every asset name of the developer panel contains this text.
    static constexpr const char DEV_PANEL_ASSETS_PREFIX[] = "VuroEngineDevPanel";
};

#endif
