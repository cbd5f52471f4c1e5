/* The one enumeration of the model compiler: every element kind, attribute name, enumeration
 * value and basic kind has a number 0 to 358 and a name text; 359 (`velke__`) is the end value.
 *
 * VELKE_LIST(X) calls X(text) for every value in value order; the enumerator is velke_ followed
 * by the text, the name table holds the text itself. Values are stored as 32-bit signed ints
 * wherever a record keeps one.
 */
#ifndef VELK_VELKE_H
#define VELK_VELKE_H

#define VELKE_LIST(X) \
  /* 0-10: pseudo kinds of transform-language values and text pieces */ \
  X(_zero) X(_any) X(_constant) X(_p) X(_s) X(_path) X(_arguments) X(_croix) X(_croixcroix) \
  X(_lvelk) X(_lvelkt) \
  /* 11-66: element kinds, one per record type */ \
  X(velk) X(simulator) X(velkmain) X(list) X(nature) X(discipline) X(module) X(analogfunction) \
  X(nodealias) X(node) X(branchalias) X(branch) X(variableprototype) X(source) X(range) \
  X(jacobian) X(analog) X(math) X(string) X(subexpression) X(mapply_unary) X(mapply_binary) \
  X(mapply_ternary) X(number) X(function) X(variable) X(array) X(probe) X(expression) \
  X(instance) X(instanceparameter) X(instancenode) X(nilled) X(assignment) X(contribution) \
  X(conditional) X(forloop) X(whileloop) X(case) X(caseitem) X(blockvariable) X(block) \
  X(callfunction) X(evaluation) X(text) X(path) X(ptraverse) X(pparse) X(velkt) X(transform) \
  X(itransform) X(return) X(attribute) X(velktvariable) X(lexval) X(yaccval) \
  /* 67-268: attribute names, the records' field names in order of first occurrence */ \
  X(datatypename) X(name) X(currentdate) X(developer) X(fullname) X(package_name) \
  X(package_tarname) X(package_version) X(package_string) X(package_bugreport) X(tmp) X(tmp1) \
  X(br1) X(br2) X(sr1) X(ddx) X(argc) X(fullfilename) X(filename) X(curfilename) X(curline) \
  X(fpos) X(info) X(usage) X(verbose) X(hint) X(warning) X(obsolete) X(debug) X(dbg_vla) \
  X(dbg_xml) X(error) X(fatal) X(dbg_mem) X(argv) X(invtransform) \
  X(itransforminsideapplytemplate) X(valueof) X(datatype) X(item) X(access) X(abstol) X(base) \
  X(ddt_name) X(ddt_nature) X(idt_name) X(idt_nature) X(units) X(flow) X(potential) X(domain) \
  X(instantiator) X(type) X(tree) X(direction) X(grounded) X(location) X(pnode) X(nnode) \
  X(dependency) X(static) X(dynamic) X(sizetype) X(parametertype) X(maxsize) X(minsize) \
  X(input) X(output) X(scope) X(default) X(derivate) X(isstate) X(usedinmodel) \
  X(usedininstance) X(usedininitial_step) X(usedinevaluate) X(usedinnoise) X(usedinfinal) \
  X(setinmodel) X(setininstance) X(setininitial_step) X(setinevaluate) X(setinnoise) \
  X(setinfinal) X(setingetprev) X(TemperatureDependent) X(OPdependent) X(insource) X(vcount) \
  X(vlast) X(arraydefault) X(alias) X(ddxprobe) X(whitenoise) X(flickernoise) X(switch) \
  X(infexpr) X(supexpr) X(infboundtype) X(supboundtype) X(row) X(column) X(diagonal) X(code) \
  X(value) X(arg1) X(arg2) X(arg3) X(scalingunit) X(cast) X(unique_id) X(definition) X(class) \
  X(arguments) X(prototype) X(index) X(seen) X(hasspecialnumber) X(hasVoltageDependentFunction) \
  X(infinity) X(terminal) X(parameterset) X(parameter) X(nodefrominstantiator) \
  X(nodefrommodule) X(lhs) X(rhs) X(if) X(then) X(else) X(initial) X(condition) X(update) \
  X(forblock) X(while) X(whileblock) X(defaultcase) X(aname) X(velke) X(token) X(avalue) \
  X(template) X(keeplist) X(callbackname) X(callback) X(bar) X(arg) X(u) X(b) X(c) X(allvelkt) \
  X(aliasvelkt) X(position) X(a1) X(an) X(tkstart) X(tklen) X(tkid) X(previous) X(previouspath) \
  X(pseudo) X(valueto) X(count) X(hasnewbasicstring) X(original) X(refd) X(true) X(preva) \
  X(nexta) X(selected) X(basefilename) X(l) X(parent) X(id) X(pathselect) X(pathpath) \
  X(pathinto) X(pathtest) X(pathlist) X(textselect) X(textdatatype) X(textmatch) \
  X(textrequired) X(textseparator) X(textfrom) X(textto) X(textlist) X(textname) X(textformat) \
  X(textfile) X(textversion) X(textonduplicate) X(textprobe) X(textstring) X(templates) \
  X(textarguments) X(pathoncompare) X(pathinputs) X(children) X(originalcall) X(f) X(usrdata) \
  /* 269-352: values of the enumerated fields */ \
  X(yes) X(no) X(continuous) X(discrete) X(real) X(integer) X(inout) X(internal) X(ground) \
  X(external) X(constant) X(noprobe) X(linear) X(nonlinear) X(scalar) X(model) X(local) \
  X(global_model) X(global_instance) X(global_final) X(global_past) X(shot) X(thermal) \
  X(flicker) X(fs) X(ps) X(range_bound_include) X(range_bound_exclude) X(range_bound_value) \
  X(include) X(include_value) X(exclude) X(exclude_value) X(plus) X(minus) X(not) X(bw_not) \
  X(bw_equr) X(bw_equl) X(bw_xor) X(bw_or) X(bw_and) X(or) X(and) X(equ) X(notequ) X(lt) \
  X(lt_equ) X(gt) X(gt_equ) X(shiftr) X(shiftl) X(addp) X(addm) X(multtime) X(multdiv) \
  X(multmod) X(E) X(P) X(T) X(G) X(M) X(K) X(k) X(h) X(D) X(1) X(d) X(m) X(n) X(A) X(p) X(a) \
  X(i) X(builtin) X(operator) X(digital) X(is_zero) X(is_one) X(is_neg_one) X(is_any) \
  X(past_name) X(datatypefamily) X(absolute) \
  /* 353-358: basic kinds of plain transform-language values */ \
  X(basicenumeration) X(basicinteger) X(basicreal) X(basicstring) X(basiclist) X(empty)

#define VELKE_ENUMERATOR(text) velke_##text,
typedef enum velke { VELKE_LIST(VELKE_ENUMERATOR) velke__ } velke;
#undef VELKE_ENUMERATOR

#endif
