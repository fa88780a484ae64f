/*
 * Gives a test its own copy of the packed panel layouts, in a scratch directory, so that it can
 * delete or change one without touching the shared assets. Repack() takes the authored text
 * instead, replaces the first match, and runs the packing tool over the copy's layout. Tests then
 * load from Path().
 */
#ifndef DEVPANELASSETCOPY_H
#define DEVPANELASSETCOPY_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../import/LayoutTestSupport.h"

namespace devpaneltest
{
// A copy of the packed panel assets that a test may change.
class AssetCopy
{
public:
    AssetCopy()
    {
        std::filesystem::copy(VU_TEST_DEV_PANEL_ASSETS, m_dir.Path(), std::filesystem::copy_options::recursive);
    }
    std::string Path() const { return m_dir.Path().string(); }
    void Remove(const std::string& name)
    {
        std::filesystem::remove(m_dir.Path() / "layout" / "default" / (name + ".layout"));
    }
    // Packs the authored layout again with one text replaced.
    bool Repack(const std::string& name, const std::string& from, const std::string& to)
    {
        std::ifstream in(std::string(VU_TEST_DEV_PANEL_SOURCES) + "/" + name + ".layout.txtpb");
        std::stringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        const size_t at = source.find(from);
        if (at == std::string::npos)
        {
            // Reports a text that is not in the source, so a test does not go on with an unchanged
            // layout.
            return false;
        }
        source.replace(at, from.size(), to);
        const std::filesystem::path edited = m_dir.Path() / (name + ".layout.txtpb");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the tool reads it.
        std::ofstream(edited) << source;
        const std::string command = std::string(VU_TEST_AEFPACK) + " --quiet " + edited.string() + " " +
                                    (m_dir.Path() / "layout" / "default" / (name + ".layout")).string();
        return std::system(command.c_str()) == 0;
    }

private:
    layouttest::ScratchDir m_dir;
};
}  // namespace devpaneltest

#endif
