#pragma once
// Result codes in the HRESULT manner: negative means failure.
#include <cstdint>

namespace platform {

using Result = std::int32_t;

inline constexpr Result ResultOk = 0;
inline constexpr Result ResultFail = static_cast<Result>(0x80004005u);         // E_FAIL
inline constexpr Result ResultInvalidRect = static_cast<Result>(0x88760096u);  // copy refused
inline constexpr Result ResultSurfaceLost = static_cast<Result>(0x887601C2u);  // DDERR_SURFACELOST
inline constexpr Result ResultNoDevice = static_cast<Result>(0x88780078u);     // no sound device

inline bool Failed(Result r) { return r < 0; }

}  // namespace platform
