#pragma once

// The three web pages the main window links to, kept together so they are changed in one place.
namespace Links {

// The maker's home page; the main window shows it without the scheme.
inline constexpr const char* kMakerHomePage = "https://brunnhold.example/";
inline constexpr const char* kMakerHomePageShown = "brunnhold.example/";
// The Enhanced NCI database browser, reached by its numeric address.
inline constexpr const char* kNciBrowser = "http://192.0.2.17/ncidb2/";
// The description page of the descriptor software on its vendor's site.
inline constexpr const char* kDescriptorSoftwarePage = "https://www.quarrix.example/descriptors/";

} // namespace Links
