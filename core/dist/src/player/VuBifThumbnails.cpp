/*
 * Shows one picture of a BIF at a time in an image view, chosen by playback time. Both Init
 * overloads drop the former CVUBif, get a new one from a path or an asset, and put its first image
 * in a texture that goes to the view. Update then maps a time to an image index and swaps only the
 * bitmap of that texture. ReadImage fills m_imageData and DecodeImage takes it from there, so the
 * two must run in that order.
 */
#include "player/VuBifThumbnails.h"

#include "asset/VuAssetBif.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuBif.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "view/VuImageView.h"

namespace
{
const char* const LOG_TAG = "CVUBifThumbnails";
}  // namespace

CVUBifThumbnails::CVUBifThumbnails(CVUImageView* imageView)
    : IVUThumbnails(imageView), m_nWidth(0), m_nHeight(0), m_nLastIndex(0)
{
}

CVUBifThumbnails::~CVUBifThumbnails()
{
    // Reset also resets the image view, so a view that was passed in must outlive this object.
    Reset();
}

void CVUBifThumbnails::Reset()
{
    if (m_FilePath.IsEmpty())
    {
        m_pBifAsset = CVUSharedPtr<CVUAssetBif>();
        m_pBif = CVUSharedPtr<CVUBif>();
    }
    else
    {
        m_pBif = CVUSharedPtr<CVUBif>();
        m_FilePath = "";
    }
    if (m_pImageView != nullptr)
    {
        m_pImageView->Reset();
    }
}

void CVUBifThumbnails::Init(const CVUString& path)
{
    Reset();
    SetFilePath(path);
    m_pBif = CVUSharedPtr<CVUBif>(new CVUBif(path));
    BuildThumbnailNode();
}

void CVUBifThumbnails::Init(const CVUSharedPtr<CVUAssetBif>& asset)
{
    Reset();
    m_pBifAsset = asset;
    // Without an asset or its CVUBif the view stays as Reset left it, and Update returns at once
    // because m_pBif is empty.
    if (!m_pBifAsset)
    {
        return;
    }
    m_pBif = m_pBifAsset->GetBif();
    if (!m_pBif)
    {
        return;
    }
    BuildThumbnailNode();
}

void CVUBifThumbnails::BuildThumbnailNode()
{
    GetThumbnailProperties();
    if (!m_pThumbnailTexture)
    {
        return;
    }
    // Registering the same texture again changes nothing.
    CVUFramework::GetInstance()->GetAssetManager()->AddAsset(m_pThumbnailTexture);
    if (m_pImageView != nullptr)
    {
        m_pImageView->SetImage(m_pThumbnailTexture);
    }
}

void CVUBifThumbnails::GetThumbnailProperties()
{
    // Matches the image read next, so an Update that also maps to index 0 does no work.
    m_nLastIndex = 0;
    if (!ReadImage(0))
    {
        return;
    }
    m_pThumbnailTexture = DecodeImage();
    if (m_pThumbnailTexture)
    {
        const CVUSharedPtr<CVUBitmap> bitmap = m_pThumbnailTexture->GetBitmap();
        if (bitmap)
        {
            // Taken from the first image only; Update does not refresh the size.
            m_nWidth = bitmap->GetWidth();
            m_nHeight = bitmap->GetHeight();
        }
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "w/h = %d / %d", m_nWidth, m_nHeight);
}

bool CVUBifThumbnails::ReadImage(unsigned int index)
{
    return m_pBif && m_pBif->GetImageDataAtIndex(index, &m_imageData);
}

CVUSharedPtr<CVUAssetTexture> CVUBifThumbnails::DecodeImage()
{
    if (m_imageData.empty())
    {
        return CVUSharedPtr<CVUAssetTexture>();
    }
    const CVUSharedPtr<CVUAsset> decoded = CVUFramework::GetInstance()->GetAssetLoader()->Load(
        CVUAssetTexture::GetClassTypeInfo(), m_imageData.data(), static_cast<unsigned int>(m_imageData.size()),
        nullptr);
    return decoded.DynamicCast<CVUAssetTexture>();
}

void CVUBifThumbnails::Update(VU_UINT64 timeMs)
{
    if (!m_pBif)
    {
        return;
    }
    const int index = static_cast<int>(m_pBif->GetImageIndexAtTime(timeMs));
    if (index == m_nLastIndex)
    {
        return;
    }
    if (!ReadImage(static_cast<unsigned int>(index)))
    {
        // Tried again by the next call.
        return;
    }
    const CVUSharedPtr<CVUAssetTexture> decoded = DecodeImage();
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Updating buffer for %d", index);
    if (decoded && m_pThumbnailTexture)
    {
        const CVUSharedPtr<CVUBitmap> bitmap = decoded->GetBitmap();
        if (bitmap)
        {
            // The view was given this texture object by BuildThumbnailNode, so only the bitmap is
            // replaced and SetImage is not called again.
            m_pThumbnailTexture->SetBitmap(bitmap);
        }
    }
    // Set even when decoding gave no bitmap, so that image is not decoded again until another
    // index has been read. Indexes 0, 2, 2 decode image 2 once.
    m_nLastIndex = index;
}
