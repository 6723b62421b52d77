#pragma once

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "uikit/Texture.h"
#include "uikit/Types.h"

namespace uikit {

class Package;

enum class ItemType { Component, Image, MovieClip, Sound, Font };

// One item of a package. Objects built from it keep it alive, so it stays
// readable after its package is removed.
struct PackageItem {
    std::string packageId;
    std::string packageName;
    std::string id;
    std::string name;
    ItemType type = ItemType::Component;
    ObjectType objectType = ObjectType::Component;  // what a component item builds (its extension)
    float width = 0;
    float height = 0;
    bool exported = false;
    std::string file;  // images, sounds, fonts: the file the item stands for
    // sound
    float duration = 0;
    // font
    float fontSize = 0;
    // movie clip
    int frameCount = 0;
    float interval = 0.1f;
    float repeatDelay = 0;
    bool swing = false;
    // image
    std::shared_ptr<Texture> texture;
    // component: its XML, kept alive with the document
    pugi::xml_node xml;
    std::shared_ptr<pugi::xml_document> document;

    // "ui://" + package id + item id
    std::string url() const { return "ui://" + packageId + id; }
    // "ui://" + package name + "/" + item name
    std::string urlByName() const { return "ui://" + packageName + "/" + name; }
    // The loaded package that holds the item, none once it is removed.
    Package* owner() const;
};

}  // namespace uikit
