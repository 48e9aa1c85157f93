// PNG screenshots through the Windows Imaging Component.
#include "shot.h"
#include <wincodec.h>
#include <cwctype>
#include "screen/host.h"

namespace {

// Accepts null, so the cleanup in encodePng can run whichever step failed. The reference lets it
// clear the caller's pointer.
template <typename T>
void release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// Expects top-down rows of 4 bytes a pixel and COM initialized on this thread. Each step runs only
// if all before it succeeded, so the first failure skips straight to the releases and result still
// holds its code.
std::wstring encodePng(const BYTE* pixels, UINT width, UINT height, const std::wstring& path)
{
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(result))
        result = factory->CreateStream(&stream);
    if (SUCCEEDED(result))
        result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    if (SUCCEEDED(result))
        result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    if (SUCCEEDED(result))
        result = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(result))
        result = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(result))
        result = frame->Initialize(nullptr);
    if (SUCCEEDED(result))
        result = frame->SetSize(width, height);
    if (SUCCEEDED(result))
        result = frame->SetPixelFormat(&format);
    // Rows of 32-bit pixels need no padding, so the stride is width * 4: 240 x 320 pixels make
    // rows of 960 bytes and 307200 bytes in all.
    if (SUCCEEDED(result))
        result = frame->WritePixels(height, width * 4, width * height * 4, const_cast<BYTE*>(pixels));
    // The frame has to be committed before the encoder, whose own commit finishes the file.
    if (SUCCEEDED(result))
        result = frame->Commit();
    if (SUCCEEDED(result))
        result = encoder->Commit();
    release(frame);
    release(encoder);
    release(stream);
    release(factory);
    return SUCCEEDED(result) ? L"" : L"cannot write " + userPath(path);
}

}  // namespace

// Returns an empty text for a good name. Case does not matter, so "A.PNG" passes; a name under
// four characters leaves the ending empty and is refused.
std::wstring badPngName(const std::wstring& name)
{
    std::wstring ending = name.size() >= 4 ? name.substr(name.size() - 4) : L"";
    for (wchar_t& c : ending)
        c = towlower(c);
    return ending == L".png" ? L"" : L"a screenshot is a PNG file, and " + quoted(name) + L" does not end in .png";
}

std::wstring saveWindowPng(HWND window, const std::wstring& name)
{
    std::wstring path = hostPath(name);
    // Keeps the trailing backslash. Without any backslash, npos + 1 wraps to 0 and the folder is
    // empty, which skips the check below.
    std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    if (!folder.empty() && GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES)
        return L"cannot write " + userPath(path) + L": the folder " + userPath(folder) + L" does not exist";
    RECT client;
    GetClientRect(window, &client);
    // A client rectangle starts at 0 0, so right and bottom are its width and height.
    int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0)
        return L"the window is empty";
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows, as the encoder takes them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    // The bitmap owns the memory that pixels points to, so it must outlive the encoding.
    HBITMAP bitmap = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the previous one
    // goes back first.
    SelectObject(memoryDc, previous);
    std::wstring error = encodePng(static_cast<BYTE*>(pixels), UINT(width), UINT(height), path);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    // Only a finished file is announced; a failure goes back to the caller as the error text.
    if (error.empty())
        printEvent(L"wrote " + userPath(path));
    return error;
}
