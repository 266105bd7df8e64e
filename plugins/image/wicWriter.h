// The Windows Imaging Component pieces shared by the picture module of RAXO.DLL and the shipped
// "ImageSaver" servers: COM for one call, the factory, wide paths and the picture writer.
#pragma once
#include <windows.h>
#include <wincodec.h>

#include <cstdint>

#include "raxo/raxoApi.h"
#include "raxo/raxoModule.h"

template <typename T>
void release(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// COM for the calls of one picture, balanced when the picture is closed.
struct WicComScope {
  bool owned = false;
  void begin() {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    owned = hr == S_OK || hr == S_FALSE;
  }
  void end() {
    if (owned) CoUninitialize();
    owned = false;
  }
};

IWICImagingFactory* wicFactoryCreate();
bool wicWidePath(const char* path, wchar_t* out, int size);

// Writes a picture of mode 1, 2, 4 (with palette), 8 or 16 into a container (GUID_ContainerFormat...)
// row by row from source; 1 when the file is complete, else 0 and the file is deleted.
uint32_t wicPictureSave(const GUID& container, const char* path, const RaxoPictureInfo* info,
                        const RaxoPalette* palette, RaxoRowSource source, void* data);
