#ifndef VUSTREAMEDITEM_H
#define VUSTREAMEDITEM_H

class CVUStreamerPriv;

// One item of a streamer. For a centre position and a range width the item
// tells whether it lies in its visible, streamed and loaded windows; the
// streamer keeps the three flags and tells the item of every change, after
// changing the flag. Only the streamer writes the flags.
class CVUStreamedItem
{
    friend class CVUStreamerPriv;

public:
    CVUStreamedItem() : m_bStreamedIn(false), m_bVisible(false), m_bLoaded(false) {}
    virtual ~CVUStreamedItem() {}

    // The heavy resources (a list item's view).
    virtual void StreamIn() = 0;
    virtual void StreamOut() = 0;
    virtual void VisibleIn() {}
    virtual void VisibleOut() {}
    // The lighter preparation.
    virtual void LoadIn() = 0;
    virtual void LoadOut() = 0;
    // Must write all three flags on every call.
    virtual void IsInRange(float centre, float rangeWidth, bool& visible, bool& streamed, bool& loaded) const = 0;

    bool IsStreamedIn() const { return m_bStreamedIn; }
    bool IsVisible() const { return m_bVisible; }
    bool IsLoaded() const { return m_bLoaded; }

private:
    CVUStreamedItem(const CVUStreamedItem&) = delete;
    CVUStreamedItem& operator=(const CVUStreamedItem&) = delete;

    bool m_bStreamedIn;
    bool m_bVisible;
    bool m_bLoaded;
};

#endif
