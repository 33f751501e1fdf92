// What tests know of the machine the built simhost seeds (`simhost init`): its one adapter.
#pragma once

namespace wdtest {

// The seeded adapter: its connection id, class key index and driver key.
constexpr char kSeededId[] = "{6B3F2A51-9C4E-4D8A-B1F7-3E2C5D9A0B74}";
constexpr char kSeededIndex[] = "0007";
constexpr char kSeededDriverKey[] =
    "HKLM\\System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";

}  // namespace wdtest
