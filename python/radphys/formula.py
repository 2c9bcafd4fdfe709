"""Materials as people type them, read by the host library (the reader of
``radphys mu``): a name ("lead", "water"), an engineering material
("carbon-steel", "stainless-steel", "soil"), a chemical formula ("H2O",
"Ca(OH)2", "CuSO4*5H2O"; symbols with their case: "Co" is cobalt, and "CO",
an element in capitals, is refused with the compound's spelling, "C1O1") or
a mixture by mass ("water=0.6,concrete=0.4").

    >>> radphys.material("CaCO3").components     # [(6, 0.12), (8, 0.4796), (20, 0.4004)]
    >>> radphys.mu_rho("H2O", "662 keV")         # cm^2/g, the elements' sum by mass
"""

import ctypes
from collections import namedtuple

from . import _host, _library
from .errors import MaterialError

_MESSAGE_SIZE = 1024
_DESCRIPTION_SIZE = 1024
_c_int32, _c_double, _c_char_p = ctypes.c_int32, ctypes.c_double, ctypes.c_char_p
_p_int32, _p_double = ctypes.POINTER(ctypes.c_int32), ctypes.POINTER(ctypes.c_double)

#: A typed material: ``description`` (what was understood), ``components``
#: [(coefficient row, mass fraction)] adding up to 1, ``density`` the nominal
#: density in g/cm3 (0 for a formula or a mixture, which have none).
Material = namedtuple("Material", "description components density")


def _resolver():
    h = _host.host()
    fn = h.cdll.rphost_resolve_material
    if fn.argtypes is None:
        fn.restype = _c_int32
        fn.argtypes = [_c_char_p, _p_int32, _p_double, _c_int32, _p_int32, _p_double, _c_char_p, _c_int32,
                       _c_char_p, _c_int32]
    return fn


def material(text):
    """A :class:`Material` from a name, formula or mixture; MaterialError when it is none of them."""
    if not isinstance(text, str):
        raise MaterialError("a material is text ('H2O', 'lead', 'water=0.6,concrete=0.4'), not %r" % (text,))
    fn = _resolver()
    capacity = 128
    count, density = _c_int32(), _c_double()
    description = ctypes.create_string_buffer(_DESCRIPTION_SIZE)
    message = ctypes.create_string_buffer(_MESSAGE_SIZE)
    with _library.library_lock():
        while True:
            rows = (_c_int32 * capacity)()
            fractions = (_c_double * capacity)()
            status = fn(text.encode("utf-8"), rows, fractions, capacity, ctypes.byref(count), ctypes.byref(density),
                        description, _DESCRIPTION_SIZE, message, _MESSAGE_SIZE)
            if status == -3 and count.value > capacity:
                capacity = count.value
                continue
            break
    if status < 0:
        raise MaterialError(message.value.decode("utf-8", "replace"))
    return Material(description.value.decode("utf-8", "replace"),
                    [(rows[k], fractions[k]) for k in range(status)], density.value)


#: A material on a ray, as the command's ``--layer`` and the model file read it:
#: ``components`` [(row, mass fraction)], ``density`` the one used (g/cm3),
#: ``name`` as a result shows it, ``reading`` how the text was read.
ShieldMaterial = namedtuple("ShieldMaterial", "components density name reading")


def shield_material(text, density=0.0):
    """The material of a layer, a shield or a filled source, read by the same
    host function as ``radphys dose --layer`` and model files: a name
    ("lead", "steel", "ss304", "carbon-steel"), a formula ("H2O", needs a
    density) or a mixture by mass. ``density`` in g/cm3, 0 for the nominal
    one. Raises MaterialError with the reason (unknown names come with the
    nearest known ones; "PB" is refused with the element meant)."""
    if not isinstance(text, str):
        raise MaterialError("a material is text ('lead', 'steel', 'H2O'), not %r" % (text,))
    cdll = _host.bind_with_message({"rphost_shield_material": [
        _c_char_p, _c_double, _p_int32, _p_double, _c_int32, _p_int32, _p_double, _c_char_p, _c_int32,
        _c_char_p, _c_int32]})
    capacity = 128
    count, used = _c_int32(), _c_double()
    name = ctypes.create_string_buffer(256)
    reading = ctypes.create_string_buffer(_DESCRIPTION_SIZE)
    message = ctypes.create_string_buffer(_MESSAGE_SIZE)
    with _library.library_lock():
        while True:
            rows = (_c_int32 * capacity)()
            fractions = (_c_double * capacity)()
            status = cdll.rphost_shield_material(text.encode("utf-8"), float(density), rows, fractions, capacity,
                                                 ctypes.byref(count), ctypes.byref(used), name, 256, reading,
                                                 _DESCRIPTION_SIZE, message, _MESSAGE_SIZE)
            if status == -3 and count.value > capacity:
                capacity = count.value
                continue
            break
    if status < 0:
        raise MaterialError(message.value.decode("utf-8", "replace"))
    return ShieldMaterial([(rows[k], fractions[k]) for k in range(status)], used.value,
                          name.value.decode("utf-8", "replace"), reading.value.decode("utf-8", "replace"))
