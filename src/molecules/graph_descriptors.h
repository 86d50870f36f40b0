#pragma once

// Topological indices that RDKit has in its Python GraphDescriptors module only, ported with
// their arithmetic in the same order, so that the values are its values.

namespace RDKit {
class ROMol;
}

namespace tessaly {

// Balaban's J (Chem. Phys. Lett. 89, 399, 1982) on the distance matrix weighted by bond order.
double BalabanJ(const RDKit::ROMol& molecule);

// Bertz's complexity index (J. Am. Chem. Soc. 103, 3599, 1981): the information content of the
// element counts and of the connections between symmetry classes of atoms (atoms alike where
// their sorted bond-order distances agree to four decimals), aromatic bonds of order 1.5.
double BertzCT(const RDKit::ROMol& molecule);

// Bonchev and Trinajstic's information content of the coefficients of the characteristic
// polynomial of the adjacency matrix (J. Chem. Phys. 67, 4517, 1977), the polynomial by the Le
// Verrier-Faddeev-Frame method, times the sum of the coefficients' absolute values. The
// coefficients grow fast; past 2^53 they are rounded, as RDKit's are, in another order.
double Ipc(const RDKit::ROMol& molecule);

// Randic's connectivity indices of order 0 and 1 from the atoms' degrees (Kier and Hall).
double Chi0(const RDKit::ROMol& molecule);
double Chi1(const RDKit::ROMol& molecule);

} // namespace tessaly
