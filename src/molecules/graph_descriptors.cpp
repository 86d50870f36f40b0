// Balaban's J, Bertz's complexity, the information content of the characteristic polynomial and
// the simple connectivity indices.
#include "molecules/graph_descriptors.h"

#include <GraphMol/MolOps.h>
#include <GraphMol/ROMol.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tessaly {

namespace {

// Shannon entropy in bits of the counts, as RDKit's InfoEntropy sums it.
double infoEntropy(const std::vector<double>& counts) {
    // The counts need not be whole numbers. If they add up to 0, the entropy is 0.
    double total = 0;
    for (const double count : counts)
        total += count;
    double sum = 0;
    if (total != 0)
        for (const double count : counts) {
            const double p = count / total;
            // A zero count adds nothing, while 0 * log(0) would turn the sum into NaN.
            if (p != 0)
                sum += -p * std::log(p);
        }
    return sum / std::log(2.0);
}

// The numbers of RDKit's bond types equal the order for single, double and triple bonds, but not
// for aromatic ones, so the aromatic flag is asked first.
double bondOrder(const RDKit::Bond& bond) {
    return bond.getIsAromatic() ? 1.5 : static_cast<double>(bond.getBondType());
}

} // namespace

double BalabanJ(const RDKit::ROMol& molecule) {
    const unsigned atoms = molecule.getNumAtoms();
    // The bond orders weight this matrix, and the prefix has RDKit cache it under a name of its
    // own, apart from the plain distances. BertzCT asks with the same arguments and so shares it.
    const double* distances =
        RDKit::MolOps::getDistanceMat(molecule, true, false, false, "Balaban");
    // Each atom's distance sum, added row by row.
    std::vector<double> sums(atoms, 0.0);
    for (unsigned i = 0; i < atoms; ++i)
        for (unsigned j = 0; j < atoms; ++j)
            sums[j] += distances[i * atoms + j];
    const unsigned bonds = molecule.getNumBonds();
    // The number of independent rings if the molecule is one connected piece: benzene has 6 - 6 +
    // 1 = 1.
    const int cycles = static_cast<int>(bonds) - static_cast<int>(atoms) + 1;
    // The matrix lets the sum below run by ascending atom indices and not in the order of the
    // bonds, which keeps the order of the additions fixed.
    std::vector<std::vector<bool>> adjacent(atoms, std::vector<bool>(atoms, false));
    for (const RDKit::Bond* bond : molecule.bonds()) {
        adjacent[bond->getBeginAtomIdx()][bond->getEndAtomIdx()] = true;
        adjacent[bond->getEndAtomIdx()][bond->getBeginAtomIdx()] = true;
    }
    double sum = 0;
    for (unsigned i = 0; i < atoms; ++i)
        for (unsigned j = i; j < atoms; ++j)
            if (adjacent[i][j])
                sum += 1. / std::sqrt(sums[i] * sums[j]);
    // Two fragments without rings give cycles = -1, where the quotient below would divide by zero.
    if (cycles + 1 == 0)
        return 0;
    // In benzene each bond has length 1 / 1.5, so each atom's distance sum is 9 / 1.5 = 6. Six
    // bonds of 1 / 6 add up to 1, and 6 / 2 * 1 = 3.
    return static_cast<double>(bonds) / static_cast<double>(cycles + 1) * sum;
}

double BertzCT(const RDKit::ROMol& molecule) {
    const unsigned atoms = molecule.getNumAtoms();
    if (atoms < 2)
        return 0;
    // Neighbours in ascending order and the order of each bond.
    std::vector<std::vector<unsigned>> neighbours(atoms);
    std::map<std::pair<unsigned, unsigned>, double> orders;
    for (const RDKit::Bond* bond : molecule.bonds()) {
        // The smaller index comes first, so that a bond is found from either end; the order lambda
        // below sorts its pair the same way and throws for atoms that are not bonded.
        const unsigned a = std::min(bond->getBeginAtomIdx(), bond->getEndAtomIdx());
        const unsigned b = std::max(bond->getBeginAtomIdx(), bond->getEndAtomIdx());
        orders[{a, b}] = bondOrder(*bond);
        neighbours[a].push_back(b);
        neighbours[b].push_back(a);
    }
    // Ascending neighbours settle the order in which connections are first met, and with it the
    // order in which the entropy adds them.
    for (std::vector<unsigned>& list : neighbours) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    const auto order = [&](unsigned a, unsigned b) {
        return orders.at({std::min(a, b), std::max(a, b)});
    };
    // Symmetry classes, numbered from 1 in the order they are first met: atoms whose sorted
    // distances (up to 100 of them) read alike to four decimals. Each distinct distance is
    // written once and stands in the keys by the number of its text.
    const double* distances =
        RDKit::MolOps::getDistanceMat(molecule, true, false, false, "Balaban");
    std::map<double, unsigned> valueText;
    std::map<std::string, unsigned> texts;
    std::map<std::vector<unsigned>, unsigned> keys;
    std::vector<unsigned> classes(atoms);
    for (unsigned i = 0; i < atoms; ++i) {
        std::vector<double> row(distances + i * atoms, distances + (i + 1) * atoms);
        // Sorting makes the key independent of the atoms' numbering, so that equivalent atoms get
        // equal rows.
        std::sort(row.begin(), row.end());
        row.resize(std::min<std::size_t>(row.size(), 100));
        std::vector<unsigned> key;
        key.reserve(row.size());
        for (const double d : row) {
            // Doubles that differ only past the fourth decimal are separate entries here but share
            // a text, and so a number: 0.66666 and 0.66667 both read "0.6667".
            auto known = valueText.find(d);
            if (known == valueText.end()) {
                char text[64];
                std::snprintf(text, sizeof text, "%.4f", d);
                const auto number =
                    texts.emplace(text, static_cast<unsigned>(texts.size())).first->second;
                known = valueText.emplace(d, number).first;
            }
            key.push_back(known->second);
        }
        // A new key gets the next class, a known one keeps its own. Starting at 1 leaves 0 free as
        // the mark of the two-atom keys below.
        classes[i] =
            keys.emplace(std::move(key), static_cast<unsigned>(keys.size()) + 1).first->second;
    }
    // Counts kept in the order their keys first appear, as the entropies sum them in that order.
    std::vector<double> elementCounts;
    std::map<int, std::size_t> elementAt;
    std::vector<double> connections;
    std::map<std::array<unsigned, 3>, std::size_t> connectionAt;
    const auto addConnection = [&](const std::array<unsigned, 3>& key, double count) {
        // The map holds positions in connections; emplace leaves a known key alone, and only a new
        // one appends a counter.
        const auto [at, added] = connectionAt.emplace(key, connections.size());
        if (added)
            connections.push_back(0);
        connections[at->second] += count;
    };
    for (unsigned atom = 0; atom < atoms; ++atom) {
        const int element = molecule.getAtomWithIdx(atom)->getAtomicNum();
        const auto [at, added] = elementAt.emplace(element, elementCounts.size());
        if (added)
            elementCounts.push_back(0);
        elementCounts[at->second] += 1;
        const unsigned hinge = classes[atom];
        const std::vector<unsigned>& near = neighbours[atom];
        for (std::size_t i = 0; i < near.size(); ++i) {
            const unsigned ci = classes[near[i]];
            // The bond's own count, oi * (oi - 1) / 2, is 1 for a double bond, 3 for a triple and
            // 0.375 for an aromatic one. The test near[i] > atom takes it from one end only.
            const double oi = order(atom, near[i]);
            // A multiple bond counts as connections of its own (0 marks the two-atom key).
            if (oi > 1 && near[i] > atom)
                addConnection({0, std::min(hinge, ci), std::max(hinge, ci)}, oi * (oi - 1) / 2);
            // Each pair of neighbours is a path through this atom, met once. Its end classes are
            // sorted, so it reads alike from both sides, and it weighs the product of its orders:
            // C-C=O counts 1 * 2 = 2.
            for (std::size_t j = i + 1; j < near.size(); ++j) {
                const unsigned cj = classes[near[j]];
                addConnection({std::min(ci, cj), hinge, std::max(ci, cj)},
                              oi * order(atom, near[j]));
            }
        }
    }
    // Ethane has neither a pair of neighbours nor a multiple bond. A single count of 1 makes its
    // connection content 0, where an empty list would lead to log(0).
    if (connections.empty())
        connections.push_back(1);
    double total = 0;
    for (const double count : connections)
        total += count;
    // Isobutane has three like paths, so the entropy is 0 and the content is 3 * log2(3), about
    // 4.75.
    const double connectionContent =
        total * (infoEntropy(connections) + std::log(total) / std::log(2));
    // Ethanol's two carbons and one oxygen give 3 * 0.918, about 2.75; a molecule of one element
    // gives 0.
    const double elementContent = atoms * infoEntropy(elementCounts);
    return elementContent + connectionContent;
}

double Ipc(const RDKit::ROMol& molecule) {
    const std::size_t n = molecule.getNumAtoms();
    std::vector<std::vector<unsigned>> neighbours(n);
    for (const RDKit::Bond* bond : molecule.bonds()) {
        neighbours[bond->getBeginAtomIdx()].push_back(bond->getEndAtomIdx());
        neighbours[bond->getEndAtomIdx()].push_back(bond->getBeginAtomIdx());
    }
    for (std::vector<unsigned>& list : neighbours) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    // Le Verrier-Faddeev-Frame: c_k = tr(A_k) / k, B_k = A_k - c_k I, A_{k+1} = A B_k, with
    // A_1 = A. A has 0 and 1 only, so A B is the sum of B's rows of each atom's neighbours.
    std::vector<double> power(n * n, 0.0), next(n * n);
    for (std::size_t i = 0; i < n; ++i)
        for (const unsigned j : neighbours[i])
            power[i * n + j] = 1;
    std::vector<double> coefficients(n + 1, 0.0);
    coefficients[0] = 1;
    // For ethane the first trace is 0, and A times A is the identity with trace 2, so c_2 = 2 / 2
    // = 1. The coefficients 1, 0, 1 have entropy 1 and sum 2, so the result is 2.
    for (std::size_t k = 1; k <= n; ++k) {
        double trace = 0;
        for (std::size_t i = 0; i < n; ++i)
            trace += power[i * n + i];
        coefficients[k] = 1. / static_cast<double>(k) * trace;
        for (std::size_t i = 0; i < n; ++i)
            power[i * n + i] -= coefficients[k];
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                double sum = 0;
                for (const unsigned m : neighbours[i])
                    sum += power[m * n + j];
                next[i * n + j] = sum;
            }
        // Every cell of next has been written, so the old values that the swap leaves in it do no
        // harm.
        power.swap(next);
    }
    // The entropy needs counts that are not negative, so signs are dropped first. This also makes
    // it irrelevant that c_k has the opposite sign of the polynomial's coefficient.
    double total = 0;
    for (double& c : coefficients) {
        c = std::abs(c);
        total += c;
    }
    return total * infoEntropy(coefficients);
}

// Propane gives 1 + 0.707 + 1 = 2.707. Atoms without bonds are left out, as 1 / 0 would make the
// sum infinite.
double Chi0(const RDKit::ROMol& molecule) {
    double sum = 0;
    for (const RDKit::Atom* atom : molecule.atoms())
        if (atom->getDegree() != 0)
            sum += std::sqrt(1. / atom->getDegree());
    return sum;
}

// Propane's two bonds each join degrees 1 and 2, which gives 2 * 0.707 = 1.414.
double Chi1(const RDKit::ROMol& molecule) {
    double sum = 0;
    for (const RDKit::Bond* bond : molecule.bonds()) {
        const unsigned product =
            bond->getBeginAtom()->getDegree() * bond->getEndAtom()->getDegree();
        if (product != 0)
            sum += std::sqrt(1. / product);
    }
    return sum;
}

} // namespace tessaly
