// The maker's details quoted in messages to the installer.
#pragma once

namespace kel {

// Where installers look for updates. A reserved name until the maker's real address is settled,
// so no message can send anyone to a site that is not the maker's.
inline constexpr char kMakerWebSite[] = "www.kelaudio.example";

}  // namespace kel
