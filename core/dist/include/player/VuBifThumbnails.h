#ifndef VUBIFTHUMBNAILS_H
#define VUBIFTHUMBNAILS_H

#include <vector>

#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAssetBif;
class CVUAssetTexture;
class CVUBif;
class CVUImageView;

// A provider of seek thumbnails: shows, in an image view, the preview picture
// of a video at a playback time.
class IVUThumbnails
{
public:
    explicit IVUThumbnails(CVUImageView* imageView) : m_FilePath(), m_pImageView(imageView) {}
    virtual ~IVUThumbnails() {}

    // Opens the thumbnails of a file.
    virtual void Init(const CVUString& path) = 0;
    // Shows the picture for a time in milliseconds.
    virtual void Update(VU_UINT64 timeMs) = 0;

    void SetFilePath(const CVUString& path) { m_FilePath = path; }
    const CVUString& GetFilePath() const { return m_FilePath; }

protected:
    CVUString m_FilePath;
    CVUImageView* m_pImageView;

private:
    IVUThumbnails(const IVUThumbnails&) = delete;
    IVUThumbnails& operator=(const IVUThumbnails&) = delete;
};

// Seek thumbnails from a BIF container. The texture decoded from the
// container's first image is registered and given to the image view once per
// container; every later picture is decoded on demand and only its bitmap is
// moved into that same texture, so scrubbing never hands the view a new image.
// Outcomes are silent apart from two debug lines. Main thread only.
class CVUBifThumbnails : public IVUThumbnails
{
public:
    explicit CVUBifThumbnails(CVUImageView* imageView);
    // Resets (which also resets the image view).
    ~CVUBifThumbnails() override;

    void Init(const CVUString& path) override;
    void Init(const CVUSharedPtr<CVUAssetBif>& asset);
    void Update(VU_UINT64 timeMs) override;
    // Forgets the container and resets the image view.
    void Reset();

    // The index of the picture now in the thumbnail texture.
    int GetLastIndex() const { return m_nLastIndex; }
    const CVUSharedPtr<CVUAssetTexture>& GetThumbnailTexture() const { return m_pThumbnailTexture; }

private:
    void BuildThumbnailNode();
    void GetThumbnailProperties();
    // Reads the bytes of an image into m_imageData; false when they are missing.
    bool ReadImage(unsigned int index);
    // m_imageData decoded by the framework's loader; null when nothing decodes it.
    CVUSharedPtr<CVUAssetTexture> DecodeImage();

    CVUSharedPtr<CVUAssetBif> m_pBifAsset;
    CVUSharedPtr<CVUBif> m_pBif;
    int m_nWidth;
    int m_nHeight;
    CVUSharedPtr<CVUAssetTexture> m_pThumbnailTexture;
    int m_nLastIndex;
    // Kept between pictures so that scrubbing does not grow a new buffer.
    std::vector<unsigned char> m_imageData;
};

#endif
