"""Materials as people type them, read by the host library (the reader of
``radphys mu``): a name ("lead", "water"), an engineering material
("carbon-steel", "stainless-steel", "soil"), a chemical formula ("H2O",
"Ca(OH)2", "CuSO4*5H2O", symbols with case: "CO" is carbon monoxide, "Co"
cobalt) or a mixture by mass ("water=0.6,concrete=0.4").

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
