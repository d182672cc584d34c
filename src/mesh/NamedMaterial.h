#pragma once
#include "framework/Material.h"

#include <string>
#include <vector>

// A material of a material library together with its name. Owns the Material.
//
// The image that modulates its diffuse colour, when it has one: a file
// (diffuseMap, the path as the reader resolved it), or an image embedded in
// the mesh file (embeddedDiffuseMap holds its encoded bytes, and diffuseMap
// names it in messages). Both are empty for a material without an image.
class NamedMaterial {
public:
    std::string name;
    Material* material;
    std::string diffuseMap;
    std::vector<unsigned char> embeddedDiffuseMap;

    NamedMaterial(const std::string& name_, Material* material_) : name(name_), material(material_) {}
    ~NamedMaterial() { delete material; }
    NamedMaterial(const NamedMaterial&) = delete;
    NamedMaterial& operator=(const NamedMaterial&) = delete;

    bool hasDiffuseMap() const { return !diffuseMap.empty(); }
};
