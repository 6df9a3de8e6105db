// Node attributes without prototype chains. The stock class chains three objects per
// node (attributes -> inherited -> defaults -> global) and writes to the ones that are
// prototypes; Qt's JS engine gets slower with every such write, so that a long-lived
// engine slows down formula after formula. Here each level is a plain object and the
// lookups walk the levels by hand, with the same results.
'use strict';

const AttributesModule = require('mathjax-full/js/core/MmlTree/Attributes.js');
const INHERIT = AttributesModule.INHERIT;

const hasOwn = (object, name) => Object.prototype.hasOwnProperty.call(object, name);

class FlatAttributes {
  constructor(defaults, global) {
    this.global = global;
    // Never written after this; "name in defaults" still sees the global names.
    this.defaults = Object.assign(Object.create(global), defaults);
    this.inherited = {};
    this.attributes = {};
  }

  set(name, value) { this.attributes[name] = value; }
  setList(list) { Object.assign(this.attributes, list); }

  get(name) {
    let value;
    if (hasOwn(this.attributes, name))
      value = this.attributes[name];
    else if (hasOwn(this.inherited, name))
      value = this.inherited[name];
    else
      value = this.defaults[name];
    if (value === INHERIT)
      value = this.global[name];
    return value;
  }

  getExplicit(name) { return hasOwn(this.attributes, name) ? this.attributes[name] : undefined; }

  getList(...names) {
    const values = {};
    for (const name of names)
      values[name] = this.get(name);
    return values;
  }

  setInherited(name, value) { this.inherited[name] = value; }
  getInherited(name) { return hasOwn(this.inherited, name) ? this.inherited[name] : this.defaults[name]; }
  getDefault(name) { return this.defaults[name]; }
  isSet(name) { return hasOwn(this.attributes, name) || hasOwn(this.inherited, name); }
  hasDefault(name) { return name in this.defaults; }
  getExplicitNames() { return Object.keys(this.attributes); }
  getInheritedNames() { return Object.keys(this.inherited); }
  getDefaultNames() { return Object.keys(this.defaults); }
  getGlobalNames() { return Object.keys(this.global); }
  getAllAttributes() { return this.attributes; }
  getAllInherited() { return this.inherited; }
  getAllDefaults() { return this.defaults; }
  getAllGlobals() { return this.global; }
}

// The node classes look the class up on the module at construction time.
AttributesModule.Attributes = FlatAttributes;

module.exports = { FlatAttributes };
