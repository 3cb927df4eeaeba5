#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "assets/Image.h"

namespace assets {

// One picture showing every generated image with its name, so a person can judge the
// art at a glance.
class ContactSheet {
public:
    // `background` is shown behind transparent pixels (RGB).
    ContactSheet(std::string title, uint32_t background) : m_title(std::move(title)), m_background(background) {}

    // `zoom` scales the image on the sheet; large images are shrunk to fit maxSide px.
    void add(const std::string& label, const Image& image, double zoom = 1.0, int maxSide = 640);
    void write(const std::filesystem::path& path) const;

private:
    struct Entry {
        std::string label;
        Image image;
        double zoom;
    };
    std::string m_title;
    uint32_t m_background;
    std::vector<Entry> m_entries;
};

} // namespace assets
