#pragma once
#include "framework/Material.h"

#include <string>

// A material of a material library together with its name. Owns the Material.
class NamedMaterial {
public:
    std::string name;
    Material* material;

    NamedMaterial(const std::string& name_, Material* material_) : name(name_), material(material_) {}
    ~NamedMaterial() { delete material; }
    NamedMaterial(const NamedMaterial&) = delete;
    NamedMaterial& operator=(const NamedMaterial&) = delete;
};
