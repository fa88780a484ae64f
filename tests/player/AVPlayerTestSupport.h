/*
 * Stands in for the platform side of the player, so a test can drive the code above it without
 * real media. The public fields serve both as script and as state: a test sets them, the getters
 * read them back, and calls such as Play or AttachOutput overwrite them. Calls that are recorded
 * update their field first and then append their text, so the list gives the order and the fields
 * the latest state. Nothing advances by itself: time, duration and tracks stay as the test left
 * them.
 */
#ifndef AVPLAYERTESTSUPPORT_H
#define AVPLAYERTESTSUPPORT_H

// A scripted platform for the media back end: an observer whose platform
// answers come from script fields and whose platform calls are recorded, in
// order, into an event list.

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "network/VuUrl.h"
#include "player/VuAVPlayerPriv.h"
#include "player/VuAVPlayerViewController.h"

namespace playertest
{
class ScriptedObserver : public CVUAVPlayerViewController
{
public:
    struct Track
    {
        bool audio;
        bool enabled;
    };

    explicit ScriptedObserver(std::vector<std::string>* events) : m_pEvents(events) {}

    // ---- Script ----
    bool hasPlayer = false;
    bool hasItem = false;
    bool hasOutput = false;
    float rate = 0.0f;
    // NaN stands for a time not known yet; it compares unequal to every number, itself included,
    // so test it with std::isnan.
    double itemDuration = std::numeric_limits<double>::quiet_NaN();
    double itemCurrentTime = std::numeric_limits<double>::quiet_NaN();
    double assetLength = 0.0;
    VU_INT32 assetTimeScale = 0;
    std::vector<CVUString> options;
    // Starts at -1, which is no valid index into options.
    int selectedOption = -1;
    std::vector<Track> tracks;
    bool captionDisplay = false;
    bool legibleSelected = false;
    bool observingItem = false;
    bool observingPlayer = false;

    void LoadAsset(const CVUUrl& url) override { Record("LoadAsset(" + std::string(url.ToString().GetData()) + ")"); }
    void SetItemFromAsset() override
    {
        hasItem = true;
        Record("SetItemFromAsset");
    }
    bool HasItem() const override { return hasItem; }
    bool HasPlayer() const override { return hasPlayer; }
    void CreatePlayer() override
    {
        hasPlayer = true;
        Record("CreatePlayer");
    }
    // Leaves hasItem alone; SetItemFromAsset is what turns it on.
    void ReplaceCurrentItem() override { Record("ReplaceCurrentItem"); }
    void RemoveCurrentItem() override
    {
        hasItem = false;
        Record("RemoveCurrentItem");
    }
    void ObserveItem(bool observe) override
    {
        observingItem = observe;
        Record(observe ? "ObserveItem" : "UnobserveItem");
    }
    void ObservePlayer(bool observe) override
    {
        observingPlayer = observe;
        Record(observe ? "ObservePlayer" : "UnobservePlayer");
    }
    bool HasOutput() const override { return hasOutput; }
    void AttachOutput() override
    {
        hasOutput = true;
        Record("AttachOutput");
    }
    void ClearOutput() override
    {
        hasOutput = false;
        Record("ClearOutput");
    }
    void Play() override
    {
        // Overwrites a rate the test had scripted, so set an unusual rate after this call.
        rate = 1.0f;
        Record("Play");
    }
    void Pause() override
    {
        rate = 0.0f;
        Record("Pause");
    }
    float GetRate() const override { return rate; }
    double GetItemDurationSeconds() const override { return itemDuration; }
    double GetItemCurrentTimeSeconds() const override { return itemCurrentTime; }
    // A scripted length stays hidden until there is a player: with assetLength 12.5 this gives 0.0
    // before CreatePlayer and 12.5 after it.
    double GetAssetDurationSeconds() const override { return hasPlayer ? assetLength : 0.0; }
    VU_INT32 GetAssetTimeScale() const override { return hasPlayer ? assetTimeScale : 0; }
    // Records the request but leaves itemCurrentTime as it was. Six decimals are fixed, so 1.5 s
    // at scale 600 for 1500 ms reads "SeekToTime(1.500000, 600, 1500)", and expected texts must
    // match that exactly.
    void SeekToTime(double seconds, VU_INT32 timeScale, VU_UINT64 requestedMs) override
    {
        char text[96];
        std::snprintf(text, sizeof(text), "SeekToTime(%.6f, %d, %llu)", seconds, timeScale,
                      static_cast<unsigned long long>(requestedMs));
        Record(text);
    }
    std::vector<CVUString> GetAudibleOptions() const override { return options; }
    int GetSelectedAudibleOption() const override { return selectedOption; }
    // Selections and track switches leave no event; check them through the fields.
    void SelectAudibleOption(int index) override { selectedOption = index; }
    int GetItemTrackCount() const override { return static_cast<int>(tracks.size()); }
    // The index is not checked, so it must lie in 0 to GetItemTrackCount() - 1.
    bool IsItemTrackAudio(int index) const override { return tracks[static_cast<size_t>(index)].audio; }
    bool IsItemTrackEnabled(int index) const override { return tracks[static_cast<size_t>(index)].enabled; }
    void SetItemTrackEnabled(int index, bool enabled) override { tracks[static_cast<size_t>(index)].enabled = enabled; }
    void SetClosedCaptionDisplayEnabled(bool enabled) override { captionDisplay = enabled; }
    void SelectDefaultLegibleOption(bool select) override { legibleSelected = select; }
    bool ShowNewestFrame() override
    {
        Record("ShowNewestFrame");
        // Reports no new frame on every call, whatever hasOutput says.
        return false;
    }
    void Shutdown() override { Record("Shutdown"); }

private:
    void Record(const std::string& what)
    {
        if (m_pEvents != nullptr) m_pEvents->push_back(what);
    }
    // Not owned: the list must outlive this object. Null turns recording off, while the fields
    // still change.
    std::vector<std::string>* m_pEvents;
};
}  // namespace playertest

#endif
