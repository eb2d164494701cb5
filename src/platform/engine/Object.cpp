/*
 * Gives each object its own life token, whose expiry Ref watches.
 */
#include "engine/Object.h"

namespace engine {

Object::Object() : m_Life(std::make_shared<char>(0)) {}
Object::Object(std::string name) : m_Name(std::move(name)), m_Life(std::make_shared<char>(0)) {}
Object::~Object() = default;

}  // namespace engine
